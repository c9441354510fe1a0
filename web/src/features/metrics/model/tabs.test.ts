import { describe, expect, it } from "vitest";
import { offeredTabs, tabFor } from "./tabs";

describe("metrics tabs", () => {
  it.each([
    [null, false, "time"],
    ["xp", false, "time"],
    ["xp", true, "xp"],
    ["nonsense", true, "time"],
  ])("tab=%s with ADHD mode %s shows %s", (param, adhd, tab) => {
    expect(tabFor(param, adhd)).toBe(tab);
  });

  it("offers XP & coins only in ADHD mode", () => {
    expect(offeredTabs(false)).toEqual(["time"]);
    expect(offeredTabs(true)).toEqual(["time", "xp"]);
  });
});
