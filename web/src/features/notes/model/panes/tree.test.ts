import { describe, expect, it } from "vitest";
import { dividers, flatten, minimumSize, normaliseSizes, paneRects, SIZE_UNITS, type PaneNode } from "./tree";
import { picture } from "./testing";
import { seededRandom, testSeed } from "../../../../lib/random";

describe("size normalisation", () => {
  it.each([
    { weights: [0.3333, 0.3333, 0.3333], units: [3334, 3333, 3333] },
    { weights: [1, 1, 1], units: [3334, 3333, 3333] },
    { weights: [0.5, 0.5], units: [5000, 5000] },
    { weights: [2, 1, 1], units: [5000, 2500, 2500] },
    // Largest remainder wins over the lower index.
    { weights: [1, 2], units: [3333, 6667] },
    { weights: [0, 1], units: [5000, 5000] },
    { weights: [-1, 3], units: [5000, 5000] },
    { weights: [Number.NaN, 1, 1], units: [3334, 3333, 3333] },
    { weights: [Infinity, 1], units: [5000, 5000] },
    // The one-unit floor overshoots; the largest pays it back.
    { weights: [1e-9, 1], units: [1, 9999] },
    { weights: [1e-9, 1e-9, 1], units: [1, 1, 9998] },
    { weights: [], units: [] },
  ])("$weights → $units", ({ weights, units }) => {
    expect(normaliseSizes(weights)).toEqual(units);
  });

  it("always gives whole units of at least one that add up to 10000", () => {
    const rng = seededRandom(testSeed("size normalisation"));
    for (let round = 0; round < 500; round++) {
      const n = rng.int(1, 6);
      const weights = Array.from({ length: n }, () => (rng.random() < 0.2 ? rng.random() * 1e-6 : rng.random() * 100));
      const units = normaliseSizes(weights);
      expect(units.reduce((a, b) => a + b, 0)).toBe(SIZE_UNITS);
      for (const u of units) expect(Number.isInteger(u) && u >= 1).toBe(true);
    }
  });
});

describe("flattening", () => {
  it("merges a child split of the same axis, scaling its sizes, and unwraps one-child splits", () => {
    const tree: PaneNode = {
      split: "row",
      children: [{ pane: "a" }, { split: "row", children: [{ pane: "b" }, { pane: "c" }], sizes: [5000, 5000] }],
      sizes: [5000, 5000],
    };
    expect(picture(flatten(tree))).toBe("row(a:5000,b:2500,c:2500)");
    const single: PaneNode = { split: "column", children: [{ split: "row", children: [{ pane: "a" }, { pane: "b" }], sizes: [4000, 6000] }], sizes: [10000] };
    expect(picture(flatten(single))).toBe("row(a:4000,b:6000)");
  });

  it("returns the same tree when nothing is to flatten", () => {
    const tree: PaneNode = { split: "row", children: [{ pane: "a" }, { split: "column", children: [{ pane: "b" }, { pane: "c" }], sizes: [1, 9999] }], sizes: [5000, 5000] };
    expect(flatten(tree)).toBe(tree);
  });
});

describe("geometry", () => {
  const tree: PaneNode = {
    split: "row",
    children: [{ pane: "a" }, { split: "column", children: [{ pane: "b" }, { pane: "c" }], sizes: [3000, 7000] }],
    sizes: [3334, 6666],
  };

  it("gives rectangles whose last child ends exactly at the edge", () => {
    const rects = paneRects(tree);
    expect(rects.get("a")).toEqual({ x: 0, y: 0, w: 0.3334, h: 1 });
    const c = rects.get("c")!;
    expect(c.x + c.w).toBe(1);
    expect(c.y + c.h).toBe(1);
    expect(rects.get("b")!.h).toBeCloseTo(0.3);
  });

  it("keys dividers by the first pane on each side, with path, index and axis", () => {
    expect(dividers(tree).map((d) => [d.key, d.path, d.index, d.axis, d.rect.w === 0 || d.rect.h === 0])).toEqual([
      ["a~b", [], 0, "row", true],
      ["b~c", [1], 0, "column", true],
    ]);
  });

  it("adds minimums along a split's axis and takes the largest across it", () => {
    expect(minimumSize(tree, "row")).toBe(640);
    expect(minimumSize(tree, "column")).toBe(400);
  });
});
