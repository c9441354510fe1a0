import { describe, expect, it } from "vitest";
import { focusSessionsText, refreshEvery, runningClock } from "./focusTexts";

describe("the Time section's timer texts", () => {
  it.each([
    [0, "0:00"],
    [42_000, "0:42"],
    [725_000, "12:05"],
    [3_729_000, "1:02:09"],
    [-5_000, "0:00"],
  ])("%i ms run as %s", (ms, text) => expect(runningClock(ms)).toBe(text));

  it("counts sessions and redraws as fast as what runs needs", () => {
    expect(focusSessionsText(3, 65)).toBe("Focus sessions · 3 · 1 h 5 min");
    expect([refreshEvery(true, true), refreshEvery(false, true), refreshEvery(false, false)]).toEqual([1000, 30_000, 60_000]);
  });
});
