import { describe, expect, it } from "vitest";
import { decodeSegment } from "./decodeSegment";

describe("decoding a path segment", () => {
  it.each([
    ["abc", "abc"],
    ["a%20b", "a b"],
    ["%E2%80%9Cq%E2%80%9D", "“q”"],
    ["a%2Fb", "a/b"],
    ["", ""],
  ])("%j decodes to %j", (segment, decoded) => {
    expect(decodeSegment(segment)).toBe(decoded);
  });

  it.each(["100%", "%", "%E0%A4%A", "%zz", "%E0"])("%j cannot be decoded and names nothing", (segment) => {
    expect(decodeSegment(segment)).toBeNull();
  });
});
