// The style sheet's default colours paint the first frame before any script
// runs; they must be exactly what the theme computes for the defaults.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { APPEARANCE_DEFAULTS } from "../../lib/theme/appearance";
import { colorsFor, customProperties } from "../../lib/theme/paint";

const css = readFileSync(resolve(import.meta.dirname, "./tokens.css"), "utf8");

function block(selector: string): Record<string, string> {
  const start = css.indexOf(`${selector} {`);
  expect(start, selector).toBeGreaterThanOrEqual(0);
  const body = css.slice(start + selector.length + 2, css.indexOf("}", start));
  const out: Record<string, string> = {};
  for (const m of body.matchAll(/(--color-[\w-]+|--shadow-[\w-]+)\s*:\s*([^;]+);/g)) out[m[1]!] = m[2]!.trim();
  return out;
}

const expected = (dark: boolean) =>
  Object.fromEntries(customProperties(colorsFor(APPEARANCE_DEFAULTS, dark)));

describe("style sheet default colours", () => {
  it("match the computed light defaults", () => {
    const root = block(":root");
    for (const [name, value] of Object.entries(expected(false))) expect(root[name], name).toBe(value);
  });

  it.each([':root[data-theme="dark"]', ':root:not([data-theme="light"])'])("match the computed dark defaults in %s", (selector) => {
    expect(block(selector)).toEqual(expected(true));
  });
});
