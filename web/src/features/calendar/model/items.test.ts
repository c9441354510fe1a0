import { describe, expect, it } from "vitest";
import { seededRandom, testSeed } from "../../../lib/random";
import { taskFromFields, type Block, type Task } from "../../tasks";
import type { LocalEvent } from "./events";
import type { GoogleCalendar, GoogleEvent } from "./google";
import { agendaDayCount, agendaDays, buildCalendarItems, dayLayout, ItemReuse, REUSE_LIMIT, reminderSourceOf, type BuildInput, type CalendarItem } from "./items";
import { localMidnight } from "./dayTime";
import { googleEvent } from "../testing/fakes";

const zone = process.env.TZ ?? "(default)";
const localTz = Intl.DateTimeFormat().resolvedOptions().timeZone;

const task = (id: string, fields: Record<string, unknown> = {}): Task => taskFromFields(id, { title: id.toUpperCase(), ...fields });
const block = (id: string, taskId: string, date: string, time: string, duration = 60, over: Partial<Block> = {}): Block => ({
  id,
  taskId,
  date,
  time,
  duration,
  tz: null,
  calendarId: null,
  synthetic: false,
  record: null,
  ...over,
});
const event = (id: string, over: Partial<LocalEvent> = {}): LocalEvent =>
  ({ id, title: id, description: "", date: "2025-03-10", time: null, duration: null, tz: null, calendarId: null, reminders: null, record: null!, ...over }) as LocalEvent;
const CALS: GoogleCalendar[] = [{ id: "work", summary: "Work", primary: true, writable: true }];

function build(over: Partial<BuildInput>): CalendarItem[] {
  return buildCalendarItems({
    tasks: [],
    blocks: [],
    projectCalendar: (p) => (p === "offcal" ? "none" : null),
    events: [],
    google: [],
    isLocal: () => false,
    settings: { defaultCalendarId: null, hiddenCalendars: [] },
    calendars: CALS,
    localTz,
    from: "2025-03-10",
    to: "2025-03-17",
    ...over,
  });
}

describe(`calendar items (TZ ${zone})`, () => {
  it("turns blocks of known tasks into block items with the resolved calendar; blocks of unknown tasks go", () => {
    const items = build({
      tasks: [task("t", { done: true }), task("u", { project_id: "offcal" })],
      blocks: [block("b1", "t", "2025-03-10", "09:00", 45), block("b2", "u", "2025-03-11", "10:00"), block("b3", "ghost", "2025-03-11", "10:00")],
      settings: { defaultCalendarId: null, hiddenCalendars: ["work"] },
    });
    // b1 resolves to the primary "work", which is hidden; b2's project keeps it off calendars: never hidden.
    expect(items.map((i) => i.key)).toEqual(["block:b2"]);
    const shown = build({ tasks: [task("t", { done: true })], blocks: [block("b1", "t", "2025-03-10", "09:00", 45)] });
    expect(shown[0]).toMatchObject({ kind: "block", title: "T", done: true, calendarId: "work", allDay: false, startDate: "2025-03-10", endDate: "2025-03-11" });
    expect(shown[0]!.end - shown[0]!.start).toBe(45 * 60000);
  });

  it("reads local events in their own zone, all-day without a valid time, and skips undated ones", () => {
    const items = build({
      events: [
        event("allday", { time: null }),
        event("timed", { date: "2025-03-12", time: "09:30", duration: null, tz: "Asia/Tokyo" }),
        event("undated", { date: null }),
      ],
    });
    expect(items.map((i) => i.key)).toEqual(["event:allday", "event:timed"]);
    expect(items[0]).toMatchObject({ allDay: true, startDate: "2025-03-10", endDate: "2025-03-11", start: localMidnight("2025-03-10") });
    expect(items[1]!.start).toBe(Date.parse("2025-03-12T09:30:00+09:00"));
    expect(items[1]!.end - items[1]!.start).toBe(3_600_000);
  });

  it("shows a Google event that mirrors a record of the replica only once, and drops duplicates", () => {
    const mirrored = googleEvent({ id: "g1", own: { type: "task", id: "t" } });
    const foreign = googleEvent({ id: "g2", own: { type: "task", id: "elsewhere" } });
    const items = build({
      tasks: [task("t")],
      blocks: [block("b", "t", "2025-03-10", "09:00")],
      google: [mirrored, foreign, { ...foreign, summary: "second copy" }],
      isLocal: (type, id) => type === "task" && id === "t",
    });
    expect(items.map((i) => [i.key, i.title])).toEqual([
      ["block:b", "T"],
      ["google:work@example.com/g2", "Standup"],
    ]);
  });

  it.each<[string, Partial<GoogleEvent>, Partial<CalendarItem> | null]>([
    ["an all-day event whose end equals its start covers one day", { all_day: true, start: "2025-03-12", end: "2025-03-12" }, { startDate: "2025-03-12", endDate: "2025-03-13", allDay: true }],
    ["an all-day event over three days", { all_day: true, start: "2025-03-12", end: "2025-03-15" }, { startDate: "2025-03-12", endDate: "2025-03-15" }],
    ["a timed event ending before its start has no length", { start: "2025-03-12T10:00:00Z", end: "2025-03-12T09:00:00Z" }, { start: Date.parse("2025-03-12T10:00:00Z"), end: Date.parse("2025-03-12T10:00:00Z") }],
    ["a timed event with an unreadable end has no length", { start: "2025-03-12T10:00:00Z", end: "soon" }, { end: Date.parse("2025-03-12T10:00:00Z") }],
    ["a timed event whose start does not parse is not shown", { start: "tomorrow", end: "2025-03-12T10:00:00Z" }, null],
    ["an all-day event without a date is not shown", { all_day: true, start: "", end: "" }, null],
  ])("%s", (_name, over, expected) => {
    const items = build({ google: [googleEvent(over)] });
    if (expected === null) expect(items).toEqual([]);
    else expect(items[0]).toMatchObject(expected);
  });

  it("keeps a zero-length item at midnight of `from`, never one at midnight of `to`", () => {
    const at = (date: string) => new Date(localMidnight(date)).toISOString();
    const items = build({
      google: [googleEvent({ id: "a", start: at("2025-03-10"), end: at("2025-03-10") }), googleEvent({ id: "b", start: at("2025-03-17"), end: at("2025-03-17") })],
    });
    expect(items.map((i) => i.google!.id)).toEqual(["a"]);
    // An item ending exactly at `from` lies before the range.
    const before = build({ google: [googleEvent({ id: "c", start: at("2025-03-09"), end: at("2025-03-10") })] });
    expect(before).toEqual([]);
  });

  it("lays out one day's timed items; an item from 22:00 to 02:00 shows in both days", () => {
    const items = build({
      tasks: [task("t")],
      blocks: [block("late", "t", "2025-03-10", "22:00", 240), block("to-midnight", "t", "2025-03-11", "23:00", 60), block("tiny", "t", "2025-03-11", "09:00", 5)],
      events: [event("allday")],
    });
    const first = dayLayout(items, "2025-03-10");
    expect(first.map((s) => [s.item.key, s.top, s.bottom, s.fromPrev, s.toNext])).toEqual([["block:late", 1320, 1440, false, true]]);
    const second = dayLayout(items, "2025-03-11");
    expect(second.map((s) => [s.item.key, s.top, s.bottom, s.fromPrev, s.toNext])).toEqual([
      ["block:late", 0, 120, true, false],
      ["block:to-midnight", 1380, 1440, false, false],
      ["block:tiny", 540, 545, false, false],
    ]);
  });

  it("groups agenda days: all-day by title, timed by start, with continued items marked", () => {
    const items = build({
      tasks: [task("t")],
      blocks: [block("late", "t", "2025-03-10", "22:00", 240), block("early", "t", "2025-03-11", "08:00", 30)],
      events: [event("zeta", { date: "2025-03-10" }), event("Alpha", { date: "2025-03-10" })],
      google: [googleEvent({ id: "trip", summary: "trip", all_day: true, start: "2025-03-10", end: "2025-03-12" })],
    });
    const days = agendaDays(items, "2025-03-10", 2);
    expect(days.map((d) => d.date)).toEqual(["2025-03-10", "2025-03-11"]);
    expect(days[0]!.allDay.map((e) => e.item.title)).toEqual(["Alpha", "trip", "zeta"]);
    expect(days[1]!.allDay.map((e) => [e.item.title, e.continued])).toEqual([["trip", true]]);
    expect(days[1]!.timed.map((e) => [e.item.key, e.continued])).toEqual([
      ["block:late", true],
      ["block:early", false],
    ]);
  });

  it("finds an item's reminders and reads agenda day counts", () => {
    const items = build({ events: [event("e", { reminders: [{ minutes: 5, method: "popup" }] })], google: [googleEvent()] });
    expect(reminderSourceOf(items[0]!)).toEqual([{ minutes: 5, method: "popup" }]);
    expect(reminderSourceOf(items[1]!)).toBeNull();
    expect([agendaDayCount(0), agendaDayCount(6.6), agendaDayCount(40), agendaDayCount("7"), agendaDayCount(NaN)]).toEqual([1, 7, 14, 3, 3]);
  });

  it("reuses unchanged items, and the whole list when none changed", () => {
    const reuse = new ItemReuse();
    const two = [googleEvent(), googleEvent({ id: "e2" })];
    const first = reuse.take(build({ google: two }));
    expect(reuse.take(build({ google: two }))).toBe(first);
    const moved = reuse.take(build({ google: [two[0]!, { ...two[1]!, start: "2025-03-10T10:00:00+01:00" }] }));
    expect(moved).not.toBe(first);
    expect(moved[0]).toBe(first[0]);
    expect(moved[1]!.start).not.toBe(first[1]!.start);
    expect(reuse.take(build({ google: two.slice(0, 1) }))).toEqual([first[0]]);
  });
});

describe("items reused across ranges", () => {
  const item = (key: string, start: number, over: Partial<CalendarItem> = {}): CalendarItem => ({
    key,
    kind: "google",
    title: key,
    calendarId: null,
    done: false,
    allDay: false,
    start,
    end: start + 3_600_000,
    startDate: "2025-03-10",
    endDate: "2025-03-11",
    ...over,
  });

  it("hands back a revisited range's objects, and forgets the oldest past the limit", () => {
    const reuse = new ItemReuse();
    const week1 = reuse.take([item("a", 0), item("b", 1)]);
    const week2 = reuse.take([item("c", 2), item("b", 1)]);
    expect(week2[1]).toBe(week1[1]);
    const back = reuse.take([item("a", 0), item("b", 1)]);
    expect(back).not.toBe(week1);
    expect(back[0]).toBe(week1[0]);
    expect(back[1]).toBe(week1[1]);
    reuse.take(Array.from({ length: REUSE_LIMIT - 1 }, (_, i) => item(`x${i}`, i)));
    // "b" was used after "a" and "c": of these it alone stays under the limit.
    const late = reuse.take([item("a", 0), item("b", 1), item("c", 2)]);
    expect(late.map((i, k) => i === [week1[0], week1[1], week2[0]][k])).toEqual([false, true, false]);
  });

  const seed = testSeed("items reused across ranges");
  it(`hands out equal items, reusing the last object handed out for a key when it is unchanged (seed ${seed})`, () => {
    const random = seededRandom(seed);
    const google = Array.from({ length: 3 }, (_, i) => googleEvent({ id: `g${i}` }));
    const reuse = new ItemReuse();
    const handed = new Map<string, CalendarItem>();
    let last: CalendarItem[] | null = null;
    for (let step = 0; step < 400; step++) {
      const week = random.int(0, 4);
      const next = Array.from({ length: random.int(0, 12) }, (_, i) =>
        item(`k${week * 8 + ((i * 3) % 16)}`, random.pick([0, 900_000]), {
          title: random.pick(["A", "B"]),
          done: random.int(0, 5) === 0,
          google: random.pick([undefined, ...google]),
          calendarId: random.pick([null, "work"]),
        }),
      );
      const out = reuse.take(next);
      expect(out, `seed ${seed}, step ${step}`).toEqual(next);
      // Keys are unique within a build; neighbouring weeks share half of theirs.
      out.forEach((got, i) => {
        const before = handed.get(got.key);
        const same = before !== undefined && JSON.stringify(before) === JSON.stringify(next[i]) && before.google === next[i]!.google;
        expect(got, `seed ${seed}, step ${step}, ${got.key}`).toBe(same ? before : next[i]);
      });
      if (last && out.length === last.length && out.every((o, i) => o === last![i])) expect(out, `seed ${seed}, step ${step}`).toBe(last);
      for (const o of out) handed.set(o.key, o);
      last = out;
    }
  });
});

describe("a Berlin block across the spring clock change", () => {
  // 2025-03-30: Berlin goes from +01:00 to +02:00 at 02:00 local time.
  it.each([
    ["2025-03-29", "09:00", "2025-03-29T08:00:00Z"],
    ["2025-03-30", "01:30", "2025-03-30T00:30:00Z"],
    ["2025-03-30", "03:30", "2025-03-30T01:30:00Z"],
    ["2025-03-30", "09:00", "2025-03-30T07:00:00Z"],
    ["2025-03-31", "09:00", "2025-03-31T07:00:00Z"],
  ])("%s %s Berlin starts at %s", (date, time, iso) => {
    const items = build({
      tasks: [task("t")],
      blocks: [block("b", "t", date, time, 30, { tz: "Europe/Berlin" })],
      from: "2025-03-28",
      to: "2025-04-02",
    });
    expect(new Date(items[0]!.start).toISOString()).toBe(new Date(iso).toISOString());
  });
});
