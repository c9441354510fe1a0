import { afterAll, beforeEach, describe, expect, it } from "vitest";
import { datePreferences, setDatePreferences } from "../../../lib/dates/format";
import type { CalendarItem } from "./items";
import { localInstantAt } from "./dayTime";
import { dayLabel, headingText, shortWeekday, itemAccessibleLabel, itemBoxTimeRange, itemTimes, itemTimeRange, moveMessage, statusLine, type StatusInput } from "./labels";
import { lockReason, type LockContext } from "./lock";
import { googleEvent } from "../testing/fakes";

const preferencesBefore = { ...datePreferences() };
beforeEach(() => setDatePreferences({ timeFormat: "24h", dateFormat: "locale", locale: "en-US" }));
afterAll(() => setDatePreferences(preferencesBefore));

const timedItem = (over: Partial<CalendarItem> = {}): CalendarItem => ({
  key: "block:b",
  kind: "block",
  title: "Write",
  calendarId: null,
  done: false,
  allDay: false,
  start: localInstantAt("2025-03-12", 540),
  end: localInstantAt("2025-03-12", 630),
  startDate: "2025-03-12",
  endDate: "2025-03-13",
  ...over,
});

describe("calendar texts", () => {
  it.each([
    ["2025-03-12", "today"],
    ["2025-03-13", "tomorrow"],
    ["2025-03-11", "yesterday"],
    ["2025-03-15", "Sat"],
    ["2025-03-25", "Mar 25"],
    ["2026-01-02", "Jan 2, 2026"],
  ])("day label of %s", (date, label) => {
    expect(dayLabel(date, "2025-03-12")).toBe(label);
  });

  it("names each weekday of the weeks around a date, in the user's locale", () => {
    const names = ["2025-03-09", "2025-03-10", "2025-03-11", "2025-03-12", "2025-03-13", "2025-03-14", "2025-03-15", "2025-03-16"].map(shortWeekday);
    expect(names).toEqual(["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]);
    setDatePreferences({ timeFormat: "24h", dateFormat: "locale", locale: "de-DE" });
    expect(shortWeekday("2025-03-10")).toBe("Mo");
  });

  it("says what a move did", () => {
    const item = timedItem();
    expect(moveMessage(item, item.start, localInstantAt("2025-03-12", 660), "2025-03-12")).toBe("Now ends 11:00");
    expect(moveMessage(item, localInstantAt("2025-03-13", 600), localInstantAt("2025-03-13", 690), "2025-03-12")).toBe("Moved to tomorrow 10:00");
  });

  it("labels items for screen readers", () => {
    expect(itemAccessibleLabel(timedItem({ block: { slot: true } as never }), { projectName: "Home" })).toBe("Write, routine in Home, Wed, Mar 12, 09:00 to 10:30");
    expect(itemAccessibleLabel(timedItem({ title: " ", done: true }))).toBe("(No title), block of a task, Wed, Mar 12, 09:00 to 10:30, done");
    expect(itemAccessibleLabel(timedItem({ kind: "event", allDay: true, startDate: "2025-03-12", endDate: "2025-03-13" }))).toBe("Write, event, all day, Wed, Mar 12");
  });

  it("shows … for a start in the day before and an end in the day after, unless dragging", () => {
    const item = timedItem();
    expect(itemTimeRange(false, true, item.start, item.end, false)).toBe("09:00 – …");
    expect(itemTimeRange(true, false, item.start, item.end, false)).toBe("… – 10:30");
    expect(itemTimeRange(true, true, item.start, item.end, true)).toBe("09:00 – 10:30");
  });

  it("keeps an item's texts, and makes them again for new date preferences or another project", () => {
    const item = timedItem();
    expect(itemAccessibleLabel(item)).toBe("Write, block of a task, Wed, Mar 12, 09:00 to 10:30");
    expect(itemAccessibleLabel(item, { projectName: "Home" })).toBe("Write, block of a task in Home, Wed, Mar 12, 09:00 to 10:30");
    expect(itemAccessibleLabel(item, { projectName: null })).toBe("Write, block of a task, Wed, Mar 12, 09:00 to 10:30");
    expect(itemBoxTimeRange(item, false, false, false)).toBe("09:00 – 10:30");
    setDatePreferences({ timeFormat: "12h" });
    expect(itemAccessibleLabel(item)).toBe("Write, block of a task, Wed, Mar 12, 9:00 AM to 10:30 AM");
    expect(itemTimes(item)).toMatchObject({ start: "9:00 AM", end: "10:30 AM" });
    expect(itemBoxTimeRange(item, false, true, false)).toBe("9:00 AM – …");
    // A moved copy (as a drag draws) is another object with its own times.
    expect(itemAccessibleLabel({ ...item, end: localInstantAt("2025-03-12", 660) })).toBe("Write, block of a task, Wed, Mar 12, 9:00 AM to 11:00 AM");
  });

  it.each([
    [false, false, false],
    [false, true, false],
    [true, false, false],
    [true, true, false],
    [true, true, true],
  ])("an item's box time range (from before %s, to after %s, dragging %s) is the time range of its instants", (fromPrev, toNext, dragging) => {
    const item = timedItem();
    expect(itemBoxTimeRange(item, fromPrev, toNext, dragging)).toBe(itemTimeRange(fromPrev, toNext, item.start, item.end, dragging));
  });

  it.each<[string, Partial<StatusInput>, string]>([
    ["needs a new sign-in", { google: { connected: false, needs_reauth: true } }, "Google Calendar needs you to sign in again"],
    ["not connected", { google: { connected: false, needs_reauth: false }, state: "cached" }, "Google Calendar isn’t connected"],
    ["cached", { state: "cached", fetchedAt: localInstantAt("2025-03-12", 555) }, "Offline · Google events as of 09:15"],
    ["cached, unknown time", { state: "cached", fetchedAt: null }, "Offline · Google events as of ?"],
    ["offline", { state: "offline" }, "Offline · Google events show once you’re back"],
    ["unavailable", { state: "unavailable" }, "Google Calendar isn’t connected"],
    ["error", { state: "error", error: "boom" }, "Couldn’t load Google events: boom"],
    ["first load", { state: "loading", firstLoad: true }, "Loading Google events…"],
    ["reloading", { state: "loading", firstLoad: false }, ""],
  ])("status line: %s", (_name, input, text) => {
    const line = statusLine({ google: { connected: true, needs_reauth: false }, state: "ok", fetchedAt: null, error: null, firstLoad: false, ...input });
    expect(line.kind === "none" ? "" : line.text).toBe(text);
  });

  it("heads a day and a week", () => {
    expect(headingText(["2025-03-12"], false, "2025-03-12")).toBe("Wednesday, March 12, 2025");
    expect(headingText(["2025-03-10", "2025-03-16"], false, "2025-03-12")).toMatch(/^Mar 10\s?–\s?16, 2025$/);
    expect(headingText(["2026-01-02"], true, "2025-03-12")).toBe("Jan 2026");
  });

  it("heads each range as made afresh, asked again in any order and after a change of locale", () => {
    const cases: [readonly string[], boolean, string][] = [
      [["2025-03-12"], false, "2025-03-12"],
      [["2025-03-12"], true, "2025-03-12"],
      [["2025-03-12"], true, "2026-03-12"],
      [["2025-03-10", "2025-03-16"], false, "2025-03-12"],
      [["2025-03-10", "2025-03-12", "2025-03-16"], false, "2025-03-12"],
      [["2025-03-10", "2025-03-16"], true, "2024-12-31"],
      [["2025-12-28", "2026-01-03"], false, "2025-12-30"],
    ];
    for (const locale of ["en-US", "de-DE", "en-US"]) {
      setDatePreferences({ locale });
      for (const [days, phone, today] of [...cases, ...cases.reverse()]) {
        const first = new Date(`${days[0]}T12:00`);
        const last = new Date(`${days[days.length - 1]}T12:00`);
        const fresh = phone
          ? new Intl.DateTimeFormat(locale, { month: "short", ...(days[0]!.slice(0, 4) !== today.slice(0, 4) ? { year: "numeric" } : {}) }).format(first)
          : days.length === 1
            ? new Intl.DateTimeFormat(locale, { weekday: "long", month: "long", day: "numeric", year: "numeric" }).format(first)
            : new Intl.DateTimeFormat(locale, { month: "short", day: "numeric", year: "numeric" }).formatRange(first, last);
        expect(headingText(days, phone, today), `${locale} ${days.join(" ")} ${phone} ${today}`).toBe(fresh);
      }
    }
  });
});

describe("locked Google items", () => {
  const ctx: LockContext = {
    calendars: [
      { id: "ro", summary: "Holidays", primary: false, writable: false },
      { id: "work@example.com", summary: "Work", primary: true, writable: true },
    ],
    googleConnected: true,
    online: true,
    eventsState: "ok",
    engineOffline: false,
  };
  const g = (over = {}) => ({ kind: "google" as const, google: googleEvent(over) });
  it.each<[string, ReturnType<typeof g>, Partial<LockContext>, string | null]>([
    ["an editable event", g(), {}, null],
    ["made in Hollyvane", g({ own: { type: "task", id: "t" } }), {}, "Made in Hollyvane: it becomes editable here once this device has synced it."],
    ["read-only", g({ calendar_id: "ro" }), {}, "“Holidays” is read-only."],
    ["not connected", g(), { googleConnected: false }, "Google Calendar isn’t connected, so its events can’t be changed from here. Connect it in Settings."],
    ["offline browser", g(), { online: false }, "Offline: Google events can be changed when you’re back online."],
    ["cached events", g(), { eventsState: "cached" }, "Offline: Google events can be changed when you’re back online."],
    ["engine offline", g(), { engineOffline: true }, "Offline: Google events can be changed when you’re back online."],
  ])("%s", (_name, item, over, reason) => {
    expect(lockReason(item, { ...ctx, ...over })).toBe(reason);
  });

  it("never locks the user's own items", () => {
    expect(lockReason({ kind: "event" }, { ...ctx, online: false })).toBeNull();
  });
});
