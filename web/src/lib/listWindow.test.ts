import { describe, expect, it } from "vitest";
import { drawnRuns, rowTops, type ListView } from "./listWindow";

const view = (scrollTop: number, viewport = 500, listTop = 100): ListView => ({ scrollTop, viewport, listTop });

describe("drawn rows of a long list", () => {
  const tops = rowTops(Array.from({ length: 1000 }, (_, i) => (i % 10 === 0 ? 100 : 50)));

  it("sums the heights into tops, the whole height last", () => {
    expect(rowTops([10, 20, 5])).toEqual([0, 10, 30, 35]);
    expect(tops[1000]).toBe(100 * 55 * 10);
  });

  it.each([
    // scrolled to, margin: [first, end)
    ["the top, no margin", 0, 0, 0, 7],
    ["the top, with a margin", 0, 200, 0, 11],
    ["the middle, no margin", 100 + 5500 * 3, 0, 300, 309],
    ["the middle, with a margin", 100 + 5500 * 3, 200, 296, 312],
    ["past the end", 10_000_000, 200, 999, 1000],
  ])("draws the rows in view at %s", (_, scrollTop, margin, start, end) => {
    expect(drawnRuns(tops, view(scrollTop), [], margin)).toEqual([{ start, end }]);
  });

  it("covers the whole view and no row wholly outside the margin", () => {
    for (const scrollTop of [0, 333, 4321, 20_000, 54_000]) {
      const [run] = drawnRuns(tops, view(scrollTop), [], 100);
      const from = scrollTop - 100 - 100;
      const to = scrollTop - 100 + 500 + 100;
      expect(tops[run!.start]!).toBeLessThanOrEqual(Math.max(0, from));
      expect(tops[run!.end]!).toBeGreaterThanOrEqual(Math.min(tops[1000]!, to));
      expect(tops[run!.start + 1]!).toBeGreaterThan(from);
      expect(tops[run!.end - 1]!).toBeLessThan(to);
    }
  });

  it("keeps a row drawn wherever it is, joining runs that touch", () => {
    expect(drawnRuns(tops, view(0), [500], 0)).toEqual([
      { start: 0, end: 7 },
      { start: 500, end: 501 },
    ]);
    expect(drawnRuns(tops, view(0), [7, 3, -1, 5000], 0)).toEqual([{ start: 0, end: 8 }]);
  });

  it("draws nothing of an empty list", () => {
    expect(drawnRuns(rowTops([]), view(0))).toEqual([]);
  });
});
