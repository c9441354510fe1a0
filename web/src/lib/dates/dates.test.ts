import { describe, expect, it } from "vitest";
import {
  addDays,
  addMonths,
  daysBetween,
  fromDayNumber,
  isCalendarDate,
  isValidDate,
  localDateOf,
  toDayNumber,
  today,
  weekdayOf,
} from "./calendar";
import { dueLabel, quickDates } from "./labels";
import {
  formatLength,
  lengthOptions,
  LENGTH_OPTIONS,
  nearestLengthOption,
  nearestTimeOption,
  nowTime,
  parseLengthField,
  parseTimeField,
  timeOptions,
} from "./time";
import { nextWeekdayAfter, weekdayFromName } from "./weekdays";

const zone = process.env.TZ ?? "(default)";

describe(`calendar arithmetic (TZ ${zone})`, () => {
  it("matches UTC dates over four centuries", () => {
    for (let day = toDayNumber("1900-01-01"); day <= toDayNumber("2300-12-31"); day += 37) {
      const iso = new Date(day * 86_400_000).toISOString().slice(0, 10);
      expect(fromDayNumber(day)).toBe(iso);
      expect(toDayNumber(iso)).toBe(day);
      expect(weekdayOf(iso)).toBe(new Date(day * 86_400_000).getUTCDay());
    }
  });

  it("adds days and months across month ends, leap days and DST changes", () => {
    expect(addDays("2024-02-28", 1)).toBe("2024-02-29");
    expect(addDays("2025-03-30", 1)).toBe("2025-03-31"); // Europe's spring change
    expect(addDays("2025-04-06", 1)).toBe("2025-04-07"); // Auckland's autumn change
    expect(addDays("2025-11-02", -1)).toBe("2025-11-01"); // New York's autumn change
    expect(daysBetween("2025-03-01", "2025-04-01")).toBe(31);
    expect(addMonths("2025-01-31", 1)).toBe("2025-02-28");
    expect(addMonths("2024-01-31", 1)).toBe("2024-02-29");
    expect(addMonths("2025-12-15", 2)).toBe("2026-02-15");
    expect(addMonths("2025-01-15", -13)).toBe("2023-12-15");
  });

  it("tells stored dates from typed ones", () => {
    expect(isCalendarDate("2025-02-29")).toBe(false);
    expect(isCalendarDate("2024-02-29")).toBe(true);
    expect(isCalendarDate("1999-12-31")).toBe(true); // stored dates need no year range
    expect(isValidDate("1999-12-31")).toBe(false);
    expect(isValidDate("2099-12-31")).toBe(true);
    expect(isValidDate("2100-01-01")).toBe(false);
    expect(isValidDate("2025-1-01")).toBe(false);
    expect(isValidDate("2025-13-01")).toBe(false);
  });

  it("reads the local date of instants near midnight in the device's zone", () => {
    const noonUtc = Date.UTC(2025, 2, 30, 12, 0);
    expect(localDateOf(noonUtc)).toBe(new Date(noonUtc).toLocaleDateString("sv-SE"));
    for (const ms of [Date.UTC(2025, 2, 29, 23, 30), Date.UTC(2025, 2, 30, 0, 30), Date.UTC(2025, 3, 5, 13, 59), Date.UTC(2025, 10, 2, 4, 0)]) {
      const d = new Date(ms);
      const want = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
      expect(localDateOf(ms)).toBe(want);
      expect(today(ms)).toBe(want);
      expect(nowTime(ms)).toBe(`${String(d.getHours()).padStart(2, "0")}:${String(d.getMinutes()).padStart(2, "0")}`);
    }
  });
});

describe("typed times and lengths", () => {
  it.each([
    ["7", "07:00"],
    ["7:30", "07:30"],
    ["730", "07:30"],
    ["1930", "19:30"],
    ["7pm", "19:00"],
    ["7 P.M.", "19:00"],
    ["12am", "00:00"],
    ["12 p.m.", "12:00"],
    ["9.15a", "09:15"],
    ["  Noon ", "12:00"],
    ["midday", "12:00"],
    ["midnight", "00:00"],
    ["7.5", null],
    ["13pm", null],
    ["24", null],
    ["0am", null],
    ["7:60", null],
    ["2400", null],
    ["soon", null],
  ])("parseTimeField %s", (text, want) => {
    expect(parseTimeField(text)).toBe(want);
  });

  it.each([
    ["40", 40],
    ["1h", 60],
    ["1h30", 90],
    ["1 h 30 min", 90],
    ["2.5h", 150],
    ["1:30", 90],
    ["45 minutes", 45],
    ["2 hours", 120],
    ["1440", 1440],
    ["0", null],
    ["25h", null],
    ["1441", null],
    ["1:75", null],
    ["abc", null],
  ])("parseLengthField %s", (text, want) => {
    expect(parseLengthField(text)).toBe(want);
  });

  it("formats lengths", () => {
    expect(formatLength(45)).toBe("45 min");
    expect(formatLength(60)).toBe("1 h");
    expect(formatLength(90)).toBe("1 h 30 min");
  });
});

describe("weekdays and labels", () => {
  it("finds the next weekday strictly after a date", () => {
    expect(nextWeekdayAfter("2025-01-01", 3)).toBe("2025-01-08"); // Wednesday → next Wednesday
    expect(nextWeekdayAfter("2025-01-01", 4)).toBe("2025-01-02");
    expect(weekdayFromName("wed")).toBe(3);
    expect(weekdayFromName("THURS")).toBe(4);
    expect(weekdayFromName("we")).toBeNull();
    expect(weekdayFromName("wedx")).toBeNull();
  });

  it("labels due dates", () => {
    const fmt = (d: string, year: boolean) => (year ? `${d}!` : d);
    expect(dueLabel("2025-01-10", "2025-01-10", fmt)).toBe("Today");
    expect(dueLabel("2025-01-11", "2025-01-10", fmt)).toBe("Tomorrow");
    expect(dueLabel("2025-01-09", "2025-01-10", fmt)).toBe("Yesterday");
    expect(dueLabel("2025-01-16", "2025-01-10", fmt)).toMatch(/^[^0-9]+$/); // six days ahead: a weekday name
    expect(dueLabel("2025-01-17", "2025-01-10", fmt)).toBe("2025-01-17");
    expect(dueLabel("2026-01-17", "2025-01-10", fmt)).toBe("2026-01-17!");
  });

  it("offers quick dates", () => {
    const labels = (today: string, start: number) => quickDates(today, start).map((q) => `${q.label} ${q.date}`);
    // Friday: no weekend choice.
    expect(labels("2025-01-10", 1)).toEqual(["Today 2025-01-10", "Tomorrow 2025-01-11", "Next week 2025-01-13"]);
    // Wednesday with a Monday week start.
    expect(labels("2025-01-08", 1)).toEqual(["Today 2025-01-08", "Tomorrow 2025-01-09", "This weekend 2025-01-11", "Next week 2025-01-13"]);
    // Sunday with a Monday week start: tomorrow is Monday, so next week is a week later.
    expect(labels("2025-01-12", 1).at(-1)).toBe("Next week 2025-01-20");
    // Sunday week start on a Thursday: Sunday moves to Monday.
    expect(labels("2025-01-09", 0).at(-1)).toBe("Next week 2025-01-13");
  });
});

describe("time and length choices", () => {
  it("lists the day every 15 minutes, or the lengths after a start, wrapping past midnight", () => {
    const day = timeOptions();
    expect(day).toHaveLength(96);
    expect(day[0]!.time).toBe("00:00");
    expect(day.at(-1)!.time).toBe("23:45");
    const after = timeOptions(15, "23:00");
    expect(after[0]).toEqual({ time: "23:15", after: 15 });
    expect(after.at(-1)).toEqual({ time: "22:45", after: 1425 });
    expect(after[nearestTimeOption(after, "00:20", "23:00")]!.time).toBe("00:15");
    expect(day[nearestTimeOption(day, "09:07")]!.time).toBe("09:00");
  });

  it("adds an unusual length in place and finds the nearest", () => {
    expect(lengthOptions(37).slice(5, 8)).toEqual([30, 37, 40]);
    expect(nearestLengthOption(LENGTH_OPTIONS, 44)).toBe(40);
    expect(nearestLengthOption(LENGTH_OPTIONS, 3)).toBe(30);
    expect(nearestLengthOption(LENGTH_OPTIONS, null)).toBe(30);
  });
});
