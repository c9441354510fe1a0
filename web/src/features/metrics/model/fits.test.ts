import { describe, expect, it } from "vitest";
import { fitsIn, mixOf, mixText, startingHours } from "./fits";
import type { SizeTimes } from "./sizes";

describe("what fits", () => {
  it.each([
    [7, "2 L + 1 S"],
    [20, "6 L + 1 M"],
    [2, "1 M"],
    [0, "nothing"],
  ])("%d points mix as %s", (points, text) => {
    expect(mixText(mixOf(points))).toBe(text);
  });

  it("counts what fits by the medians, else by points at the pace", () => {
    const sizes: SizeTimes = {
      samples: 3,
      minutesPerPoint: 40,
      bySize: { s: { median: 25, count: 2 }, m: { median: null, count: 0 }, l: { median: 150, count: 1 }, xl: { median: null, count: 0 } },
    };
    const fits = fitsIn(3, sizes);
    expect(fits.points).toBe(4);
    expect(fits.only.map((o) => [o.size, o.count, o.each])).toEqual([
      ["s", 7, "25 min"],
      ["m", 2, "1 h 20 min"],
      ["l", 1, "2 h 30 min"],
      ["xl", 0, "3 h 20 min"],
    ]);
  });

  it("starts the field at the day's hours to the half hour, at least one", () => {
    expect(startingHours(3.3)).toBe(3.5);
    expect(startingHours(0.2)).toBe(1);
  });
});
