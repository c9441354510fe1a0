import { describe, expect, it } from "vitest";
import { abbreviate, formatValue } from "./format";
import { niceTicks, ticksFor, wantedTicks } from "./ticks";

describe("number format", () => {
  it.each([
    [12_345, "12.3k"],
    [999_950, "1M"],
    [999.6, "1k"],
    [7.25, "7.3"],
    [42.4, "42"],
    [10_000, "10k"],
    [2_500_000_000, "2.5B"],
    [-1500, "-1.5k"],
    [99_960, "100k"],
    [999_499, "999k"],
    [999_500, "1M"],
    [999_950_000, "1B"],
  ])("abbreviates %d as %s", (v, text) => {
    expect(abbreviate(v)).toBe(text);
  });

  it.each([
    [12_345, "xp", false, "12.3k XP"],
    [999_950, "xp", false, "1M XP"],
    [12_345, "xp", true, "12.3k"],
    [1_234_567, "number", true, "1.2M"],
    [0.75, "hours", true, "45 min"],
    [9_999, "xp", false, `${(9999).toLocaleString()} XP`],
    [0.5, "hours", false, "30 min"],
    [2, "hours", false, "2.0 h"],
    [1, "points", false, "1.0 pt"],
    [2.5, "points", false, "2.5 pts"],
    [2.5, "points", true, "2.5"],
    [0.1234, "percent", false, "12.3%"],
    [0.1234, "percent", true, "12%"],
    [Number.NaN, "number", false, "–"],
  ] as const)("%d as %s (axis %s) is %s", (v, format, axis, text) => {
    expect(formatValue(v, format, axis)).toBe(text);
  });
});

describe("ticks", () => {
  it("gives an all-zero chart an axis from 0 to 1", () => {
    const t = niceTicks(0, 0, 4);
    expect(t[0]).toBe(0);
    expect(t[t.length - 1]).toBe(1);
  });

  it("widens one value from 0, or to 0 for a negative one", () => {
    expect(niceTicks(5, 5, 5)).toEqual([0, 1, 2, 3, 4, 5]);
    expect(niceTicks(-3, -3, 3)).toEqual([-3, -2, -1, 0]);
  });

  it.each([
    // 7 / 5 = 1.4 is below √2: steps of 1.
    [0, 7, 5, [0, 1, 2, 3, 4, 5, 6, 7]],
    // 7.1 / 5 = 1.42 reaches √2: steps of 2, and the range runs to the step above the top.
    [0, 7.1, 5, [0, 2, 4, 6, 8]],
    // 14 / 3 ≈ 4.7 reaches √10: steps of 5 from the step below 3 to the one above 17.
    [3, 17, 3, [0, 5, 10, 15, 20]],
    // Fractional steps print without binary noise.
    [0, 0.3, 3, [0, 0.1, 0.2, 0.3]],
    [-0.5, 0.5, 4, [-0.6, -0.4, -0.2, 0, 0.2, 0.4, 0.6]],
  ])("ticks %d..%d in about %d steps", (min, max, count, ticks) => {
    expect(niceTicks(min, max, count)).toEqual(ticks);
  });

  it("stops at 100 ticks", () => {
    const ticks = niceTicks(0, 1000, 1_000_000, true);
    expect(ticks).toHaveLength(100);
    expect(ticks.slice(0, 3)).toEqual([0, 1, 2]);
  });

  it("keeps integer steps at 1 or more", () => {
    expect(niceTicks(0, 2, 6, true)).toEqual([0, 1, 2]);
  });

  it("ticks an hours axis up to half an hour in whole minutes", () => {
    const ticks = ticksFor(0, 0.5, 4, "hours", false);
    expect(ticks.map((t) => Math.round(t * 60 * 1000) / 1000).every(Number.isInteger)).toBe(true);
    expect(ticks.map((t) => formatValue(t, "hours", true)).slice(1)).toContain("30 min");
  });

  it("ticks a few minutes without reaching past the last whole one", () => {
    // 0.1 h × 60 is 6.000000000000001 minutes.
    expect(ticksFor(0, 0.1, 4, "hours", false).map((t) => formatValue(t, "hours", true))).toEqual(["0.0 h", "2 min", "4 min", "6 min"]);
  });

  it("wants 2 to 6 ticks by plot height", () => {
    expect([40, 160, 400].map(wantedTicks)).toEqual([2, 4, 6]);
  });
});
