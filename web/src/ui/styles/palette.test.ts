// The default colours the first frame paints with are written from the
// palette module; the style sheet must be what the module writes today.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { defaultColoursCss } from "../../lib/theme/defaultsCss";

const css = readFileSync(resolve(import.meta.dirname, "./palette.css"), "utf8");

/** Property → value of the first block whose selector is `selector`. */
function block(text: string, selector: string): Map<string, string> {
  const start = text.indexOf(`${selector} {`);
  expect(start, selector).toBeGreaterThanOrEqual(0);
  const body = text.slice(start + selector.length + 2, text.indexOf("}", start));
  return new Map([...body.matchAll(/([\w-]+)\s*:\s*([^;]+);/g)].map((m) => [m[1]!, m[2]!.trim()]));
}

describe("the default colours' style sheet", () => {
  it("is what the palette module writes (else run `npm run palette` in web/)", () => {
    expect(css).toBe(defaultColoursCss());
  });

  it("gives dark, under either dark selector, every property light has, with its own values", () => {
    const light = block(css, ":root");
    for (const selector of [':root[data-mode="dark"]', ':root:not([data-mode]):not([data-theme="light"])']) {
      const dark = block(css, selector);
      expect([...dark.keys()]).toEqual([...light.keys()]);
      expect(dark.get("color-scheme")).toBe("dark");
      expect(dark.get("--color-bg")).not.toBe(light.get("--color-bg"));
    }
  });
});
