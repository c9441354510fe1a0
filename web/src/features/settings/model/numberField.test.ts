import { describe, expect, it } from "vitest";
import { acceptNumber, customValue } from "./numberField";

describe("acceptNumber", () => {
  const goal = { min: 10, max: 1000 };
  const hours = { min: 0.5, max: 16, step: 0.5 };
  it.each([
    ["50", goal, 50],
    ["10", goal, 10],
    ["1000", goal, 1000],
    [" 60 ", goal, 60],
    ["5", goal, null],
    ["1001", goal, null],
    ["50.5", goal, null],
    ["", goal, null],
    ["abc", goal, null],
    ["0x20", goal, null],
    ["Infinity", goal, null],
    ["1e3", goal, 1000],
    ["1e4", goal, null],
    ["-20", goal, null],
    ["7.5", hours, 7.5],
    ["0.5", hours, 0.5],
    ["7.25", hours, null],
    ["0.25", hours, null],
    ["16.5", hours, null],
    ["1.1", { min: 0, max: 5, step: 0.1 }, 1.1],
    ["1.15", { min: 0, max: 5, step: 0.1 }, null],
  ] as const)("%j within %j gives %j", (text, bounds, expected) => {
    expect(acceptNumber(text, bounds)).toBe(expected);
  });
});

describe("customValue", () => {
  it("starts Custom from the fallback while the value is Auto, else keeps the value", () => {
    expect(customValue(0, 50)).toBe(50);
    expect(customValue(120, 50)).toBe(120);
  });
});
