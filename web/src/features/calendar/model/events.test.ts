import { describe, expect, it } from "vitest";
import { openTestEngine } from "../../tasks/testing/engine";
import { eventFromRecord, eventTimeFields, newEventFields, readEventTime } from "./events";
import { offsetDateTime } from "./patchTimes";
import { calendarSettingsSection } from "./settings";
import { localInstantAt } from "./dayTime";

const zone = process.env.TZ ?? "(default)";

describe(`local events (TZ ${zone})`, () => {
  it.each([
    ["9:05", "09:05"],
    ["09:05", "09:05"],
    ["23:59", "23:59"],
    ["24:00", null],
    ["9:5", null],
    ["12:60", null],
    [930, null],
    [null, null],
  ])("reads the time %s as %s", (value, time) => {
    expect(readEventTime(value)).toBe(time);
  });

  it("parses records with fallbacks", async () => {
    const engine = await openTestEngine();
    await engine.set("event", "e", { title: 7, date: "2025-02-30", time: "8:00", duration: "60", tz: "", calendar_id: "none", reminders: "x" });
    const e = eventFromRecord(engine.get("event", "e")!);
    expect(e).toMatchObject({ title: "", description: "", date: null, time: "08:00", duration: null, tz: null, calendarId: "none", reminders: null });
  });

  it("makes the fields of new events", () => {
    expect(newEventFields("  Lunch ", "2025-03-10", 750, 45, "Europe/Berlin")).toEqual({
      title: "Lunch",
      description: "",
      date: "2025-03-10",
      time: "12:30",
      duration: 45,
      tz: "Europe/Berlin",
      calendar_id: null,
    });
    expect(newEventFields("Trip", "2025-03-10", null, 45, null)).toMatchObject({ time: null, duration: null });
  });

  it("writes a moved timed event as its local date, time and length, at least a minute", () => {
    const start = localInstantAt("2025-03-30", 23 * 60 + 45);
    expect(eventTimeFields(start, start + 90 * 60000, "Europe/Berlin")).toEqual({ date: "2025-03-30", time: "23:45", duration: 90, tz: "Europe/Berlin" });
    expect(eventTimeFields(start, start + 10_000, null).duration).toBe(1);
  });

  it("sends patch times with the offset of the zone at that instant", () => {
    for (const iso of ["2025-03-29T23:30:00Z", "2025-03-30T01:30:00Z", "2025-10-26T00:30:00Z", "2025-10-26T01:30:00Z"]) {
      const text = offsetDateTime(Date.parse(iso));
      expect(text).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}[+-]\d{2}:\d{2}$/);
      // The text names the same instant, whichever side of a clock change it lies.
      expect(Date.parse(text)).toBe(Date.parse(iso));
    }
  });
});

describe("the calendar settings group", () => {
  it.each<[Record<string, unknown>, Record<string, unknown>]>([
    [{}, { defaultCalendarId: null, doneTasks: "keep", hiddenCalendars: [], defaultReminders: null }],
    [
      { default_calendar_id: "work", done_tasks: "remove", hidden_calendars: ["a", "a", "b"], default_reminders: [{ minutes: 10, method: "popup" }] },
      { defaultCalendarId: "work", doneTasks: "remove", hiddenCalendars: ["a", "b"], defaultReminders: [{ minutes: 10, method: "popup" }] },
    ],
    [
      { default_calendar_id: "", done_tasks: "archive", hidden_calendars: ["a", 3], default_reminders: "10" },
      { defaultCalendarId: null, doneTasks: "keep", hiddenCalendars: [], defaultReminders: null },
    ],
    [{ default_reminders: [] }, { defaultReminders: [] }],
  ])("reads %j", (fields, expected) => {
    expect(calendarSettingsSection.read(fields)).toMatchObject(expected);
  });

  it("writes only the settings it is given, under their field names", () => {
    expect(calendarSettingsSection.cells({ hiddenCalendars: ["x"] })).toEqual({ hidden_calendars: ["x"] });
  });
});
