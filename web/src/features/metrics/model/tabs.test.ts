import { describe, expect, it } from "vitest";
import { offeredTabs, tabFor } from "./tabs";

describe("metrics tabs", () => {
  it.each([
    [null, false, "sprints"],
    ["xp", false, "sprints"],
    ["xp", true, "xp"],
    ["time", false, "time"],
    ["nonsense", true, "sprints"],
  ])("tab=%s with ADHD mode %s shows %s", (param, adhd, tab) => {
    expect(tabFor(param, adhd)).toBe(tab);
  });

  it("offers XP & coins only in ADHD mode", () => {
    expect(offeredTabs(false)).toEqual(["sprints", "time"]);
    expect(offeredTabs(true)).toEqual(["sprints", "time", "xp"]);
  });
});
