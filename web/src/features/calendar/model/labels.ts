// The texts of the calendar view: times and days of items, their accessible
// labels, the heading, the messages of moves, and the status line.
import { addDays, daysBetween, localDateOf, weekdayOf } from "../../../lib/dates/calendar";
import { datePreferences, formatDate, formatTime, formatWeekdayDate } from "../../../lib/dates/format";
import { weekdayName } from "../../../lib/dates/labels";
import { formatLength } from "../../../lib/dates/time";
import type { EventsState } from "./googleEvents";
import type { CalendarItem } from "./items";

// A week on the grid formats the same few hundred times and days thousands
// of times; each text is made once per set of date preferences.
const texts = new Map<string, string>();

function remembered(key: string, make: () => string): string {
  const prefs = datePreferences();
  const full = `${prefs.timeFormat}|${prefs.dateFormat}|${prefs.locale ?? ""}|${key}`;
  let text = texts.get(full);
  if (text === undefined) {
    if (texts.size > 5000) texts.clear();
    texts.set(full, (text = make()));
  }
  return text;
}

/** A time of day given in minutes. */
export function minuteText(minute: number): string {
  const m = ((Math.floor(minute) % 1440) + 1440) % 1440;
  return remembered(`t${m}`, () => formatTime(Math.floor(m / 60), m % 60));
}

/** An instant's local time in the user's time format. */
export function timeText(instant: number): string {
  const d = new Date(instant);
  return minuteText(d.getHours() * 60 + d.getMinutes());
}

function weekdayDate(date: string): string {
  return remembered(`w${date}`, () => formatWeekdayDate(date));
}

/** A date's short weekday name ("Mon"), made once per weekday rather than once per date. */
export function shortWeekday(date: string): string {
  return remembered(`d${weekdayOf(date)}`, () => weekdayName(date, "short"));
}

/** "today", "tomorrow", "yesterday", a short weekday within a week, else the date. */
export function dayLabel(date: string, today: string): string {
  const ahead = daysBetween(today, date);
  if (ahead === 0) return "today";
  if (ahead === 1) return "tomorrow";
  if (ahead === -1) return "yesterday";
  if (Math.abs(ahead) < 7) return shortWeekday(date);
  return formatDate(date, { year: date.slice(0, 4) !== today.slice(0, 4) });
}

/** A day label and a time: "tomorrow 10:00". */
export function dayTimeLabel(instant: number, today: string): string {
  return `${dayLabel(localDateOf(instant), today)} ${timeText(instant)}`;
}

/** The message of a committed move: "Now ends …" when only the end changed, else "Moved to …". */
export function moveMessage(item: Pick<CalendarItem, "start" | "end">, start: number, end: number, today: string): string {
  if (start === item.start) return `Now ends ${timeText(end)}`;
  return `Moved to ${dayTimeLabel(start, today)}`;
}

export const untitled = (title: string): string => (title.trim() === "" ? "(No title)" : title);

export interface ItemLabelContext {
  /** The task's project name, when it has one. */
  projectName?: string | null;
}

function kindWords(item: CalendarItem, ctx: ItemLabelContext): string {
  if (item.kind !== "block") return "event";
  const kind = item.block?.slot ? "routine" : "block of a task";
  return ctx.projectName ? `${kind} in ${ctx.projectName}` : kind;
}

// An item's label and times are made once per item object: a revisited week
// hands out the same objects (see ItemReuse), so its boxes format nothing.
interface ItemTexts {
  prefs: string;
  start: string;
  end: string;
  /** Labels by project name ("" for none). */
  labels: Map<string, string>;
}
const itemTexts = new WeakMap<CalendarItem, ItemTexts>();

function textsOf(item: CalendarItem): ItemTexts {
  const p = datePreferences();
  const prefs = `${p.timeFormat}|${p.dateFormat}|${p.locale ?? ""}`;
  let texts = itemTexts.get(item);
  if (texts === undefined || texts.prefs !== prefs) {
    texts = { prefs, start: timeText(item.start), end: timeText(item.end), labels: new Map() };
    itemTexts.set(item, texts);
  }
  return texts;
}

/** An item's start and end as times of day, made once per item. */
export function itemTimes(item: CalendarItem): { start: string; end: string } {
  return textsOf(item);
}

/** What a screen reader hears for an item. */
export function itemAccessibleLabel(item: CalendarItem, ctx: ItemLabelContext = {}): string {
  const texts = textsOf(item);
  const project = ctx.projectName ?? "";
  let label = texts.labels.get(project);
  if (label === undefined) texts.labels.set(project, (label = makeAccessibleLabel(item, ctx, texts)));
  return label;
}

function makeAccessibleLabel(item: CalendarItem, ctx: ItemLabelContext, times: { start: string; end: string }): string {
  const parts = [untitled(item.title), kindWords(item, ctx)];
  if (item.allDay) {
    const last = addDays(item.endDate, -1);
    parts.push("all day", last > item.startDate ? `${weekdayDate(item.startDate)} to ${weekdayDate(last)}` : weekdayDate(item.startDate));
  } else {
    parts.push(`${weekdayDate(item.startDate)}, ${times.start} to ${times.end}`);
  }
  return parts.join(", ") + (item.done ? ", done" : "");
}

/** The time line of an item box in one day: "…" for a start in the day before or an end in the day after. */
export function itemTimeRange(fromPrev: boolean, toNext: boolean, start: number, end: number, dragging: boolean): string {
  return timeRangeText(fromPrev, toNext, timeText(start), timeText(end), dragging);
}

/** As itemTimeRange, of an item's own times (made once per item). */
export function itemBoxTimeRange(item: CalendarItem, fromPrev: boolean, toNext: boolean, dragging: boolean): string {
  const times = itemTimes(item);
  return timeRangeText(fromPrev, toNext, times.start, times.end, dragging);
}

function timeRangeText(fromPrev: boolean, toNext: boolean, start: string, end: string, dragging: boolean): string {
  return `${fromPrev && !dragging ? "…" : start} – ${toNext && !dragging ? "…" : end}`;
}

export function durationText(item: Pick<CalendarItem, "start" | "end">): string {
  return formatLength(Math.round((item.end - item.start) / 60000));
}

export interface StatusInput {
  google: { connected: boolean; needs_reauth: boolean } | null;
  state: EventsState;
  fetchedAt: number | null;
  error: string | null;
  /** Nothing was ever shown for the range yet. */
  firstLoad: boolean;
}

export type StatusLine =
  | { kind: "none" }
  | { kind: "info"; text: string; connect?: boolean }
  | { kind: "error"; text: string }
  | { kind: "loading"; text: string };

/** The status beside the heading: the first that applies. */
export function statusLine(s: StatusInput): StatusLine {
  if (s.google && !s.google.connected) {
    return s.google.needs_reauth
      ? { kind: "info", text: "Google Calendar needs you to sign in again", connect: true }
      : { kind: "info", text: "Google Calendar isn’t connected", connect: true };
  }
  if (s.state === "cached") return { kind: "info", text: `Offline · Google events as of ${s.fetchedAt === null ? "?" : timeText(s.fetchedAt)}` };
  if (s.state === "offline") return { kind: "info", text: "Offline · Google events show once you’re back" };
  if (s.state === "unavailable") return { kind: "info", text: "Google Calendar isn’t connected", connect: true };
  if (s.state === "error") return { kind: "error", text: `Couldn’t load Google events: ${s.error ?? ""}` };
  if (s.state === "loading" && s.firstLoad) return { kind: "loading", text: "Loading Google events…" };
  return { kind: "none" };
}

/** The heading: the day in day view, the range in week view. */
export function headingText(days: readonly string[], phone: boolean, today: string): string {
  // Every render of the page asks; a formatter made for each answer cost more than the rest of it.
  return remembered(`h${phone ? "p" : ""}${days.length}|${days[0]}|${days[days.length - 1]}|${today.slice(0, 4)}`, () => makeHeading(days, phone, today));
}

function makeHeading(days: readonly string[], phone: boolean, today: string): string {
  const first = days[0]!;
  const last = days[days.length - 1]!;
  const d = (date: string) => {
    const [y, m, day] = date.split("-").map(Number);
    return new Date(y!, m! - 1, day!);
  };
  if (phone) {
    const year = first.slice(0, 4) !== today.slice(0, 4);
    return new Intl.DateTimeFormat(datePreferences().locale, { month: "short", ...(year ? { year: "numeric" } : {}) }).format(d(first));
  }
  if (days.length === 1) return new Intl.DateTimeFormat(datePreferences().locale, { weekday: "long", month: "long", day: "numeric", year: "numeric" }).format(d(first));
  const range = new Intl.DateTimeFormat(datePreferences().locale, { month: "short", day: "numeric", year: "numeric" });
  const withRange = range as Intl.DateTimeFormat & { formatRange?: (a: Date, b: Date) => string };
  return typeof withRange.formatRange === "function" ? withRange.formatRange(d(first), d(last)) : `${range.format(d(first))} – ${range.format(d(last))}`;
}
