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

  it.each([
    [3, 65, "Focus sessions · 3 · 1 h 5 min"],
    [2, 30, "Focus sessions · 2 · 30 min"],
    // A timer stopped after a few seconds still shows it ran.
    [1, 0.2, "Focus sessions · 1 · < 1 min"],
    [1, 0, "Focus sessions · 1 · < 1 min"],
    [1, 1, "Focus sessions · 1 · 1 min"],
  ])("%i sessions over %f min read %s", (count, minutes, text) => expect(focusSessionsText(count, minutes)).toBe(text));

  it("redraws as fast as what runs needs", () => {
    expect([refreshEvery(true, true), refreshEvery(false, true), refreshEvery(false, false)]).toEqual([1000, 30_000, 60_000]);
  });
});
