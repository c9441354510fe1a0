import { describe, expect, it } from "vitest";
import { parseWipLimit } from "./wipLimit";

describe("parseWipLimit", () => {
  it.each([
    ["", null],
    ["  ", null],
    ["0", null],
    ["00", null],
    ["3", 3],
    [" 12 ", 12],
    ["-2", undefined],
    ["2.5", undefined],
    ["abc", undefined],
    ["99999999999999999999", undefined],
  ])("%j → %j", (text, want) => {
    expect(parseWipLimit(text)).toBe(want);
  });
});
