// The page's first module is parsed before boot can begin; the features'
// code loads beside boot instead. A static import that reaches a feature's
// door from the entry pulls that feature (and whatever it imports) into the
// first module, so this walks the entry's static imports and lists any.
import { existsSync, readFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { describe, expect, it } from "vitest";

const SRC = resolve(import.meta.dirname, "../..");
// The desktop's update screen can show before boot reaches the engine.
const ALLOWED = new Set(["features/updates"]);
const STATIC_IMPORT = /^\s*(?:import|export)\s+(?!type\b)(?:[^"';]*?\sfrom\s+)?["'](\.{1,2}\/[^"']+)["']/gm;

function resolveModule(from: string, spec: string): string | null {
  const base = resolve(dirname(from), spec);
  for (const candidate of [base, `${base}.ts`, `${base}.tsx`, join(base, "index.ts"), join(base, "index.tsx")]) {
    if (existsSync(candidate) && !candidate.endsWith("/") && /\.(ts|tsx)$/.test(candidate)) return candidate;
  }
  return null;
}

function staticallyReached(entry: string): Set<string> {
  const seen = new Set<string>([entry]);
  const queue = [entry];
  while (queue.length > 0) {
    const file = queue.pop()!;
    for (const match of readFileSync(file, "utf8").matchAll(STATIC_IMPORT)) {
      const next = resolveModule(file, match[1]!);
      if (next && !seen.has(next)) {
        seen.add(next);
        queue.push(next);
      }
    }
  }
  return seen;
}

describe("the page's first module", () => {
  it("reaches no feature but the update screen", () => {
    const features = new Set<string>();
    for (const file of staticallyReached(join(SRC, "main.tsx"))) {
      const path = relative(SRC, file).split("/");
      if (path[0] === "features") features.add(`features/${path[1]}`);
    }
    expect([...features].filter((f) => !ALLOWED.has(f))).toEqual([]);
  });
});
