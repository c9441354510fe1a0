// Blocks of rows: every row once and in order, sizes around the aim and
// never past the cap, and blocks that stay put when a row comes or goes
// elsewhere (a seeded shuffle of edits, its seed printed).
import { describe, expect, it } from "vitest";
import { rowBlocks } from "./rowBlocks";
import { seededRandom, testSeed } from "./random";

const ids = (n: number, prefix = "t") => Array.from({ length: n }, (_, i) => `${prefix}${i}`);
const id = (s: string) => s;
const shape = (rows: string[]) => rowBlocks(rows, id).map((b) => `${b.key}:${b.rows.join(",")}`);

describe("blocks of rows", () => {
  it("keeps every row once, in order, with blocks keyed by their first row", () => {
    const rows = ids(10_000);
    const blocks = rowBlocks(rows, id);
    expect(blocks.flatMap((b) => b.rows)).toEqual(rows);
    for (const b of blocks) expect(b.key).toBe(b.rows[0]);
    expect(blocks.length).toBeGreaterThan(100);
    expect(blocks.length).toBeLessThan(400);
    expect(Math.max(...blocks.map((b) => b.rows.length))).toBeLessThanOrEqual(400);
  });

  it("gives no blocks for no rows, and one for a single row", () => {
    expect(rowBlocks([], id)).toEqual([]);
    expect(rowBlocks(["a"], id)).toEqual([{ key: "a", rows: ["a"] }]);
  });

  it("caps a block where no row starts one", () => {
    const blocks = rowBlocks(ids(400), id, Number.MAX_SAFE_INTEGER, 150);
    expect(blocks.map((b) => b.rows.length)).toEqual([150, 150, 100]);
  });

  it("leaves the other blocks alone when a row is added or removed", () => {
    const seed = testSeed("row blocks");
    const { random } = seededRandom(seed);
    let rows = ids(3000);
    for (let step = 0; step < 200; step++) {
      const before = shape(rows);
      const at = Math.floor(random() * rows.length);
      const next = random() < 0.5 ? rows.filter((_, i) => i !== at) : [...rows.slice(0, at), `n${step}`, ...rows.slice(at)];
      const after = shape(next);
      // Apart from the block that held the change (and one it splits into or
      // merges with), every block is the same, key and rows alike.
      const kept = new Set(before);
      expect(after.filter((b) => !kept.has(b)).length, `seed ${seed}, step ${step}`).toBeLessThanOrEqual(2);
      rows = next;
    }
  });
});
