import { describe, expect, it } from "vitest";
import { HttpError } from "../../../core/api/errors";
import {
  googleErrorText,
  normalizeGoogleEvent,
  readCalendarList,
  readCalendarStatus,
  readEventsReply,
  readTimeMs,
  safeLink,
} from "./google";

describe("Google replies", () => {
  it("keeps the first given reference to the mirrored record as `own` and drops the older names", () => {
    const base = { id: "e", calendar_id: "c", start: "2025-01-01", end: "2025-01-02", all_day: true };
    expect(normalizeGoogleEvent({ ...base, own: { type: "task", id: "t1" }, hollyvane: { type: "task", id: "t2" } })!.own).toEqual({ type: "task", id: "t1" });
    expect(normalizeGoogleEvent({ ...base, own: null, hollyvane: { type: "block", id: "b" } })!.own).toEqual({ type: "block", id: "b" });
    const older = normalizeGoogleEvent({ ...base, plosk: { type: "event", id: "x" } })!;
    expect(older.own).toEqual({ type: "event", id: "x" });
    expect(Object.keys(older)).not.toContain("plosk");
    expect(normalizeGoogleEvent({ ...base })!.own).toBeNull();
  });

  it("reads summaries and descriptions as text and keeps null reminders apart from absent ones", () => {
    const e = normalizeGoogleEvent({ id: "e", calendar_id: "c", summary: 5, description: null, reminders: null })!;
    expect([e.summary, e.description, e.reminders]).toEqual(["", "", null]);
    expect("reminders" in normalizeGoogleEvent({ id: "e", calendar_id: "c" })!).toBe(false);
    expect(normalizeGoogleEvent({ id: "e", calendar_id: "c", reminders: [{ minutes: 10, method: "popup" }, "x"] })!.reminders).toEqual([
      { minutes: 10, method: "popup" },
    ]);
    expect(normalizeGoogleEvent({ calendar_id: "c" })).toBeNull();
    expect(readEventsReply({ events: [{ id: "a", calendar_id: "c" }, { id: 1 }], synced_at: 5 })).toMatchObject({ synced_at: 5, events: [{ id: "a" }] });
    expect(readEventsReply("nonsense")).toEqual({ events: [], synced_at: null });
  });

  it("reads the calendar list bare or under `calendars`, skipping entries without an id", () => {
    const list = [{ id: "a", summary: "A", primary: true, writable: true, color: "#FF0000" }, { summary: "no id" }, { id: "a" }, { id: "b", color: "red" }];
    const read = readCalendarList(list);
    expect(read).toEqual([
      { id: "a", summary: "A", primary: true, writable: true, color: "#ff0000" },
      { id: "b", summary: "", primary: false, writable: false },
    ]);
    expect(readCalendarList({ calendars: list })).toEqual(read);
    expect(readCalendarList({ items: list })).toEqual([]);
  });

  it.each([
    [1_700_000_000, 1_700_000_000_000],
    [1_700_000_000_000, 1_700_000_000_000],
    [0, null],
    ["1700000000", null],
  ])("reads last_sync_at %s as %s ms", (value, ms) => {
    expect(readTimeMs(value)).toBe(ms);
    expect(readCalendarStatus({ connected: true, last_sync_at: value, pending: 2, last_error: "" })).toEqual({
      connected: true,
      lastSyncAt: ms,
      pending: 2,
      lastError: null,
    });
  });
});

describe("googleErrorText", () => {
  it.each([
    ["a network failure", new TypeError("Failed to fetch"), "you’re offline."],
    ["502", new HttpError(502, "Bad Gateway", null), "you’re offline."],
    ["504", new HttpError(504, "Gateway Timeout", null), "you’re offline."],
    ["not connected", new HttpError(409, "Conflict", { error: "google_not_connected: sign in" }), "Google Calendar isn’t connected."],
    ["owned", new HttpError(409, "Conflict", { error: "hollyvane_owned" }), "it belongs to Hollyvane; edit the task or event instead."],
    ["owned, older name", new HttpError(409, "Conflict", { error: "plosk_owned" }), "it belongs to Hollyvane; edit the task or event instead."],
    ["another conflict", new HttpError(409, "Conflict", { error: "busy" }), "busy"],
    ["read-only", new HttpError(403, "Forbidden", { error: "read_only" }), "the calendar is read-only."],
    ["gone", new HttpError(404, "Not Found", null), "it no longer exists in Google Calendar."],
    ["other", new HttpError(500, "Internal Server Error", { error: "boom" }), "boom"],
  ])("%s", (_name, error, text) => {
    expect(googleErrorText(error)).toBe(text);
  });
});

describe("links from events", () => {
  it.each([
    ["https://calendar.google.com/event?eid=1", "https://calendar.google.com/event?eid=1"],
    ["http://example.com/", "http://example.com/"],
    ["mailto:a@example.com", "mailto:a@example.com"],
    ["javascript:alert(1)", null],
    ["data:text/html,<b>x</b>", null],
    ["/relative", null],
    [42, null],
  ])("%s opens as %s", (url, safe) => {
    expect(safeLink(url)).toBe(safe);
  });
});
