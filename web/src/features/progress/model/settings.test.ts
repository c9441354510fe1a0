// The `adhd` group read from stored fields: each value outside its set falls
// back to the default alone, leaving the other fields as stored.
import { describe, expect, it } from "vitest";
import { ADHD_DEFAULTS, adhdSection, type AdhdSettings } from "./settings";

describe("the adhd settings group", () => {
  it("reads an empty or missing record as the defaults", () => {
    expect(adhdSection.read(undefined)).toEqual(ADHD_DEFAULTS);
    expect(adhdSection.read({})).toEqual(ADHD_DEFAULTS);
  });

  it.each<[string, unknown, keyof AdhdSettings, unknown]>([
    ["enabled", true, "enabled", true],
    ["enabled", "yes", "enabled", false],
    ["epoch", 1_700_000_000_000, "epoch", 1_700_000_000_000],
    ["epoch", null, "epoch", null],
    ["epoch", Number.NaN, "epoch", null],
    ["epoch", Number.POSITIVE_INFINITY, "epoch", null],
    ["epoch", "1700000000000", "epoch", null],
    ["celebrate", "big", "celebrate", "big"],
    ["celebrate", "huge", "celebrate", "medium"],
    ["sound", true, "sound", true],
    ["sound", 1, "sound", false],
    ["daily_goal", 0, "dailyGoal", 0],
    ["daily_goal", 10, "dailyGoal", 10],
    ["daily_goal", 1000, "dailyGoal", 1000],
    ["daily_goal", 5, "dailyGoal", 0],
    ["daily_goal", 1001, "dailyGoal", 0],
    ["daily_goal", 55.5, "dailyGoal", 0],
    ["daily_goal", "60", "dailyGoal", 0],
    ["weekly_days", 1, "weeklyDays", 1],
    ["weekly_days", 7, "weeklyDays", 7],
    ["weekly_days", 0, "weeklyDays", 4],
    ["weekly_days", 8, "weeklyDays", 4],
    ["focus_minutes", 5, "focusMinutes", 5],
    ["focus_minutes", 120, "focusMinutes", 120],
    ["focus_minutes", 4, "focusMinutes", 25],
    ["focus_minutes", 121, "focusMinutes", 25],
    ["focus_minutes", 30.5, "focusMinutes", 25],
    ["break_minutes", 1, "breakMinutes", 1],
    ["break_minutes", 60, "breakMinutes", 60],
    ["break_minutes", 0, "breakMinutes", 5],
    ["break_minutes", 61, "breakMinutes", 5],
    ["drops", false, "drops", false],
    ["drops", null, "drops", true],
    ["quests", false, "quests", false],
    ["quests", "off", "quests", true],
    ["capacity_hours", 0, "capacityHours", 0],
    ["capacity_hours", 0.5, "capacityHours", 0.5],
    ["capacity_hours", 7.5, "capacityHours", 7.5],
    ["capacity_hours", 16, "capacityHours", 16],
    ["capacity_hours", 0.25, "capacityHours", 0],
    ["capacity_hours", 16.5, "capacityHours", 0],
    ["capacity_hours", Number.NaN, "capacityHours", 0],
    ["inbox_xp", false, "inboxXp", false],
    ["inbox_xp", 0, "inboxXp", true],
  ])("stored %s = %j reads %s as %j", (field, stored, key, expected) => {
    const read = adhdSection.read({ [field]: stored, weekly_days: field === "weekly_days" ? stored : 6 });
    expect(read[key]).toEqual(expected);
    // A bad value never spoils a good neighbour.
    if (field !== "weekly_days") expect(read.weeklyDays).toBe(6);
  });

  it("writes the stored names", () => {
    expect(adhdSection.cells({ dailyGoal: 60, focusMinutes: 30, inboxXp: false })).toEqual({ daily_goal: 60, focus_minutes: 30, inbox_xp: false });
  });
});
