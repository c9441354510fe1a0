import { describe, expect, it } from "vitest";
import {
  amountDigits,
  changeUnit,
  customStart,
  itemDefaultLabel,
  joinMinutes,
  maxAmount,
  nextReminder,
  reminderFromSelect,
  reminderLabel,
  reminderListLabel,
  reminderSelectValue,
  settingsDefaultLabel,
  shortReminderList,
  splitMinutes,
} from "./reminderTexts";
import { normalizeReminders, sameReminders, type Reminder } from "./reminders";

const popup = (minutes: number): Reminder => ({ minutes, method: "popup" });
const email = (minutes: number): Reminder => ({ minutes, method: "email" });

describe("reminder lists", () => {
  it("read a stored list: valid entries, sorted, five at most", () => {
    const stored = [popup(60), popup(5), { minutes: 50000, method: "popup" }, popup(30), popup(10), popup(1440), popup(0)];
    expect(normalizeReminders(stored)).toEqual([popup(0), popup(5), popup(10), popup(30), popup(60)]);
    expect(normalizeReminders([popup(30), popup(30), email(10)])).toEqual([email(10), popup(30)]);
    expect(normalizeReminders("nope")).toBeNull();
    expect(sameReminders(null, [])).toBe(false);
    expect(sameReminders(null, undefined)).toBe(true);
    expect(sameReminders([popup(5), popup(5)], [popup(5)])).toBe(true);
  });

  it.each([
    [0, "At start"],
    [10, "10 min before"],
    [60, "1 hour before"],
    [90, "1 h 30 min before"],
    [120, "2 hours before"],
    [1440, "1 day before"],
    [2880, "2 days before"],
    [1001, "16 h 41 min before"],
  ])("%i minutes read %s", (minutes, label) => {
    expect(reminderLabel(minutes)).toBe(label);
  });

  it("label lists, short lists and defaults", () => {
    expect(reminderListLabel([])).toBe("No reminders");
    expect(reminderListLabel([popup(30), email(1440)])).toBe("30 min before, 1 day before (email)");
    expect(shortReminderList([popup(30), email(1440)])).toBe("30 min, 1 day (email)");
    expect(shortReminderList([])).toBe("none");
    expect(itemDefaultLabel([popup(10)], [popup(30)])).toBe("Default (10 min)");
    expect(itemDefaultLabel(null, [popup(30)])).toBe("Calendar default (30 min)");
    expect(itemDefaultLabel(null, null)).toBe("Calendar default");
    expect(itemDefaultLabel([], null)).toBe("Default (none)");
    expect(settingsDefaultLabel([popup(10)])).toBe("Calendar default (10 min)");
  });

  it.each([
    [null, "default"],
    [[], "none"],
    [[popup(30)], "30"],
    [[email(30)], "custom"],
    [[popup(45)], "custom"],
    [[popup(30), popup(60)], "custom"],
  ] as const)("%j selects %s", (list, value) => {
    expect(reminderSelectValue(list as Reminder[] | null)).toBe(value);
  });

  it("maps choices back to lists", () => {
    expect(reminderFromSelect("default")).toBeNull();
    expect(reminderFromSelect("none")).toEqual([]);
    expect(reminderFromSelect("1440")).toEqual([popup(1440)]);
    expect(customStart([])).toEqual([popup(30)]);
    expect(customStart([email(5)])).toEqual([email(5)]);
  });
});

describe("custom amounts", () => {
  it("split and join minutes, inside 0..40320 only", () => {
    expect(splitMinutes(2880)).toEqual({ amount: 2, unit: 1440 });
    expect(splitMinutes(120)).toEqual({ amount: 2, unit: 60 });
    expect(splitMinutes(0)).toEqual({ amount: 0, unit: 1 });
    expect(splitMinutes(1001)).toEqual({ amount: 1001, unit: 1 });
    expect(joinMinutes(28, 1440)).toBe(40320);
    expect(joinMinutes(29, 1440)).toBeNull();
    expect(joinMinutes(1.5, 60)).toBe(90);
    expect(joinMinutes(0.5, 1)).toBeNull();
    expect(joinMinutes(-1, 1)).toBeNull();
    expect([maxAmount(1), maxAmount(60), maxAmount(1440)]).toEqual([40320, 672, 28]);
  });

  it("takes three digits, but shows a stored larger amount whole", () => {
    expect([amountDigits(0), amountDigits(30), amountDigits(672)]).toEqual([3, 3, 3]);
    expect(amountDigits(1001)).toBe(4);
    expect(amountDigits(maxAmount(1))).toBe(5);
  });

  it("keeps the amount when the unit changes, capped at 28 days", () => {
    expect(changeUnit(3 * 1440, 1)).toBe(3);
    expect(changeUnit(30, 1440)).toBe(40320);
    expect(changeUnit(120, 1440)).toBe(2880);
  });

  it("adds the first free pop-up time", () => {
    expect(nextReminder([popup(10), popup(30)])).toEqual(popup(60));
    expect(nextReminder([popup(10), popup(30), popup(60), popup(1440)])).toEqual(popup(0));
    expect(nextReminder([email(10)])).toEqual(popup(10));
    expect(nextReminder([0, 5, 10, 15, 30].map(popup))).toBeNull();
  });
});
