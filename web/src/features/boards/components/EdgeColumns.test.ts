import { describe, expect, it } from "vitest";
import { offscreenColumns } from "./EdgeColumns";

const box = (key: string, left: number) => ({ key, left, right: left + 240 });

describe("offscreenColumns", () => {
  it.each<[string, number, number, string[], string[]]>([
    ["all in view", 1000, 0, [], []],
    ["a narrow view: the last off to the right", 800, 0, [], ["d"]],
    ["scrolled right: the first two off to the left", 1000, 520, ["a", "b"], []],
    ["a column half in view stays", 1000, 120, [], []],
    ["one more pixel hidden and it goes to the edge", 1000, 121, ["a"], []],
  ])("%s", (_, width, scroll, left, right) => {
    // Four columns of 240 px with 12 px gaps.
    const columns = ["a", "b", "c", "d"].map((k, i) => box(k, i * 252 - scroll));
    expect(offscreenColumns(columns, { left: 0, right: width })).toEqual({ left, right });
  });

  it("leaves out columns of no width (not laid out yet)", () => {
    expect(offscreenColumns([{ key: "a", left: 900, right: 900 }], { left: 0, right: 800 })).toEqual({ left: [], right: [] });
  });
});
