import { describe, expect, it } from "vitest";
import { ownLookup } from "./ownLookup";

const INHERITED = ["constructor", "__proto__", "toString", "hasOwnProperty", "valueOf", "isPrototypeOf"];

describe("looking words up in a table", () => {
  const table: Record<string, number> = { day: 1, week: 7 };

  it("finds the table's own keys", () => {
    expect(ownLookup(table, "day")).toBe(1);
    expect(ownLookup(table, "week")).toBe(7);
    expect(ownLookup(table, "month")).toBeUndefined();
  });

  it.each(INHERITED)("finds nothing for the inherited name %s", (word) => {
    expect(table[word]).not.toBeUndefined();
    expect(ownLookup(table, word)).toBeUndefined();
  });
});
