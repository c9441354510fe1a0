import { afterAll, beforeEach, describe, expect, it } from "vitest";
import { HttpError } from "../../../core/api/errors";
import { datePreferences, setDatePreferences } from "../../../lib/dates/format";
import { calendarSyncLines, defaultCalendarOptions } from "./settingsRows";

const preferencesBefore = { ...datePreferences() };
beforeEach(() => setDatePreferences({ timeFormat: "24h", dateFormat: "iso", locale: "en-US" }));
afterAll(() => setDatePreferences(preferencesBefore));

const CALS = [
  { id: "home", summary: "Home", primary: true, writable: true },
  { id: "work", summary: "Work", primary: false, writable: true },
  { id: "ro", summary: "Holidays", primary: false, writable: false },
];

describe("the calendar settings rows", () => {
  it("offers Primary, the other writable calendars and an unavailable choice", () => {
    expect(defaultCalendarOptions(CALS, null).map((o) => o.label)).toEqual(["Primary (Home)", "Work"]);
    expect(defaultCalendarOptions(CALS, "home").map((o) => o.label)).toEqual(["Primary (Home)", "Home", "Work"]);
    expect(defaultCalendarOptions(CALS, "ro").map((o) => [o.value, o.label])).toEqual([
      [null, "Primary (Home)"],
      ["work", "Work"],
      ["ro", "ro (unavailable)"],
    ]);
    expect(defaultCalendarOptions([], null).map((o) => o.label)).toEqual(["Primary"]);
  });

  it.each<[string, Parameters<typeof calendarSyncLines>[0], string[]]>([
    ["offline", { kind: "offline" }, ["Not available offline. Changes above sync when you’re back."]],
    ["not supported", { kind: "failed", error: new HttpError(404, "Not Found", null) }, ["This server doesn’t sync calendars yet."]],
    ["unreachable", { kind: "failed", error: new TypeError("Failed to fetch") }, ["Couldn’t load the status: Can’t reach the server."]],
    ["refused", { kind: "failed", error: new HttpError(500, "x", { error: "boom" }) }, ["Couldn’t load the status: boom"]],
    ["never synced", { kind: "status", status: { connected: true, lastSyncAt: null, pending: 0, lastError: null } }, ["Connected · last sync never"]],
    [
      "synced with changes waiting",
      { kind: "status", status: { connected: true, lastSyncAt: new Date(2025, 2, 12, 9, 5).getTime(), pending: 1, lastError: "quota" } },
      ["Connected · last sync 2025-03-12 09:05", "1 change waiting to go to Google.", "Last error: quota"],
    ],
    ["not connected", { kind: "status", status: { connected: false, lastSyncAt: null, pending: 3, lastError: null } }, ["Google isn’t connected.", "3 changes waiting to go to Google."]],
  ])("sync row: %s", (_name, state, lines) => {
    expect(calendarSyncLines(state).map((l) => l.text)).toEqual(lines);
  });
});
