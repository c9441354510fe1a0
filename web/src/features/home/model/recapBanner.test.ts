import { describe, expect, it } from "vitest";
import { recapBannerWeek } from "./recapBanner";

const MONDAY = "2026-05-11";
const MIDNIGHT = Date.UTC(2026, 4, 11);

describe("recap banner", () => {
  it.each([
    ["due on the week's first day", MONDAY, 1, MIDNIGHT - 1, null, "2026-05-04"],
    ["not on another day", "2026-05-12", 1, MIDNIGHT - 1, null, null],
    ["not for a Sunday-start week on a Monday", MONDAY, 0, MIDNIGHT - 1, null, null],
    ["not when ADHD mode began this week", MONDAY, 1, MIDNIGHT, null, null],
    ["not without ADHD mode", MONDAY, 1, null, null, null],
    ["not once that week was dismissed", MONDAY, 1, MIDNIGHT - 1, "2026-05-04", null],
    ["again after an older dismissal", MONDAY, 1, MIDNIGHT - 1, "2026-04-27", "2026-05-04"],
  ])("%s", (_name, today, weekStart, epoch, dismissed, expected) => {
    expect(recapBannerWeek(today, weekStart, MIDNIGHT, epoch, dismissed)).toBe(expected);
  });
});
