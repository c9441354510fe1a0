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
  ])("abbreviates %d as %s", (v, text) => {
    expect(abbreviate(v)).toBe(text);
  });

  it.each([
    [12_345, "xp", false, "12.3k XP"],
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

  it("keeps integer steps at 1 or more", () => {
    expect(niceTicks(0, 2, 6, true)).toEqual([0, 1, 2]);
  });

  it("ticks an hours axis up to half an hour in whole minutes", () => {
    const ticks = ticksFor(0, 0.5, 4, "hours", false);
    expect(ticks.map((t) => Math.round(t * 60 * 1000) / 1000).every(Number.isInteger)).toBe(true);
    expect(ticks.map((t) => formatValue(t, "hours", true)).slice(1)).toContain("30 min");
  });

  it("wants 2 to 6 ticks by plot height", () => {
    expect([40, 160, 400].map(wantedTicks)).toEqual([2, 4, 6]);
  });
});
