import { describe, expect, it } from "vitest";
import { googleEvent } from "../testing/fakes";
import { localInstantAt } from "./dayTime";
import { allDayLength, googleForm, googleSavePayload } from "./editorPayload";

const zone = process.env.TZ ?? "(default)";

describe(`saving a Google event (TZ ${zone})`, () => {
  it("keeps an all-day event's length in days when saved unchanged", () => {
    const event = googleEvent({ all_day: true, start: "2025-03-12", end: "2025-03-15" });
    expect(allDayLength(event)).toBe(3);
    const { patch, local } = googleSavePayload(event, googleForm(event));
    expect(patch).toEqual({ summary: "Standup", description: "", all_day: true, start: "2025-03-12", end: "2025-03-15" });
    expect(local).toEqual(patch);
    const moved = googleSavePayload(event, { ...googleForm(event), date: "2025-03-20" });
    expect([moved.patch.start, moved.patch.end]).toEqual(["2025-03-20", "2025-03-23"]);
  });

  it("makes a timed event all-day for one day, and sends timed times with the device offset", () => {
    const start = localInstantAt("2025-03-30", 9 * 60 + 30);
    const event = googleEvent({ start: new Date(start).toISOString(), end: new Date(start + 45 * 60000).toISOString() });
    const form = googleForm(event);
    expect([form.date, form.time, form.duration]).toEqual(["2025-03-30", "09:30", 45]);
    expect(googleSavePayload(event, { ...form, allDay: true }).patch).toMatchObject({ all_day: true, start: "2025-03-30", end: "2025-03-31" });
    const timed = googleSavePayload(event, { ...form, time: "10:00", duration: 90 }).patch;
    expect(timed.start).toMatch(/^2025-03-30T10:00:00[+-]\d\d:\d\d$/);
    expect(Date.parse(timed.end!) - Date.parse(timed.start!)).toBe(90 * 60000);
  });

  it("opens a short or unreadable timed event at a sensible length, and an all-day one at 09:00", () => {
    expect(googleForm(googleEvent({ start: "2025-03-12T09:00:00Z", end: "2025-03-12T09:05:00Z" })).duration).toBe(60);
    expect(googleForm(googleEvent({ all_day: true, start: "2025-03-12", end: "2025-03-13" }))).toMatchObject({ date: "2025-03-12", time: "09:00" });
  });

  it("sends a changed calendar without showing it, so the event stays under its old calendar until the reply", () => {
    const event = googleEvent({ calendar_id: "work" });
    const { patch, local } = googleSavePayload(event, { ...googleForm(event), calendarId: "home" });
    expect(patch.calendar_id).toBe("home");
    expect("calendar_id" in local).toBe(false);
  });

  it("sends reminders only when the event has the field and they changed", () => {
    const without = googleEvent();
    expect("reminders" in googleSavePayload(without, { ...googleForm(without), reminders: [{ minutes: 10, method: "popup" }] }).patch).toBe(false);
    const withList = googleEvent({ reminders: [{ minutes: 10, method: "popup" }] });
    expect("reminders" in googleSavePayload(withList, googleForm(withList)).patch).toBe(false);
    const changed = googleSavePayload(withList, { ...googleForm(withList), reminders: [] });
    expect(changed.patch.reminders).toEqual([]);
    const fromNull = googleEvent({ reminders: null });
    expect(googleSavePayload(fromNull, { ...googleForm(fromNull), reminders: [{ minutes: 5, method: "email" }] }).patch.reminders).toEqual([
      { minutes: 5, method: "email" },
    ]);
  });
});
