// A style sheet that reads a custom property nobody defines falls back
// silently (or to nothing): white cards in dark mode. Every var(--…) must
// name a property the theme, a style sheet or a component sets.
import { readFileSync, readdirSync } from "node:fs";
import { join, relative, resolve } from "node:path";
import { describe, expect, it } from "vitest";

const SRC = resolve(import.meta.dirname, "../..");

function files(dir: string, out: string[] = []): string[] {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) files(path, out);
    else out.push(path);
  }
  return out;
}

describe("the style sheets' custom properties", () => {
  it("are all defined somewhere", () => {
    const all = files(SRC);
    const sheets = all.filter((f) => f.endsWith(".css"));
    const defined = new Set<string>();
    for (const f of sheets) for (const m of readFileSync(f, "utf8").matchAll(/(--[\w-]+)\s*:/g)) defined.add(m[1]!);
    // Properties a component sets in a style attribute or on the root.
    for (const f of all.filter((x) => /\.tsx?$/.test(x) && !x.endsWith(".test.ts")))
      for (const m of readFileSync(f, "utf8").matchAll(/["'`](--[\w-]+)["'`]/g)) defined.add(m[1]!);
    const missing: string[] = [];
    for (const f of sheets)
      for (const m of readFileSync(f, "utf8").matchAll(/var\(\s*(--[\w-]+)/g)) if (!defined.has(m[1]!)) missing.push(`${relative(SRC, f)}: ${m[1]}`);
    expect([...new Set(missing)]).toEqual([]);
  });
});
