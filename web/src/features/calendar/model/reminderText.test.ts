import { describe, expect, it } from "vitest";
import { reminderChoice, reminderDefaultLabel, reminderLabel, reminderListLabel } from "./reminderText";

describe("reminders in words", () => {
  it.each([
    [0, "popup", "At start"],
    [90, "popup", "1 h 30 min before"],
    [2880, "popup", "2 days before"],
    [120, "popup", "2 hours before"],
    [60, "email", "1 hour before (email)"],
    [45, "popup", "45 min before"],
  ] as const)("%i minutes by %s", (minutes, method, label) => {
    expect(reminderLabel({ minutes, method })).toBe(label);
  });

  it("labels lists, defaults and select values", () => {
    expect(reminderListLabel([])).toBe("No reminders");
    expect(reminderDefaultLabel([{ minutes: 10, method: "popup" }], null)).toBe("Default (10 min)");
    expect(reminderDefaultLabel(null, [{ minutes: 60, method: "popup" }])).toBe("Calendar default (1 hour)");
    expect(reminderDefaultLabel(null, null)).toBe("Calendar default");
    expect(reminderChoice([{ minutes: 30, method: "popup" }])).toBe("30");
    expect(reminderChoice([{ minutes: 30, method: "email" }])).toBe("custom");
    expect([reminderChoice(null), reminderChoice([])]).toEqual(["default", "none"]);
  });
});
