// The calendar item: the one shape in which blocks of tasks, routine slots,
// the user's own events and Google events reach every view, and the pure
// functions that build them for a range, lay out a day and group agenda days.
import { addDays, isCalendarDate, localDateOf } from "../../../lib/dates/calendar";
import { zonedInstant } from "../../../lib/dates/zones";
import { blockStart, resolveCalendar, taskCalendarValue, type Block, type ProjectCalendarLookup, type Reminder, type Task } from "../../tasks";
import type { LocalEvent } from "./events";
import { googleKey, type GoogleCalendar, type GoogleEvent } from "./google";
import type { CalendarSettings } from "./settings";
import { localInstantAt, localMidnight, localMinute } from "./dayTime";
import { minutesOfDay } from "../../../lib/dates/time";

export type ItemKind = "block" | "event" | "google";

export interface CalendarItem {
  key: string;
  kind: ItemKind;
  title: string;
  /** The resolved Google calendar, or null. */
  calendarId: string | null;
  done: boolean;
  task?: Task;
  block?: Block;
  event?: LocalEvent;
  google?: GoogleEvent;
  allDay: boolean;
  /** Instants in ms; for all-day items local midnight of `startDate` and `endDate`. */
  start: number;
  end: number;
  startDate: string;
  /** Exclusive; a timed item's is the day after its start date. */
  endDate: string;
}

export interface BuildInput {
  tasks: readonly Task[];
  blocks: readonly Block[];
  projectCalendar: ProjectCalendarLookup;
  events: readonly LocalEvent[];
  google: readonly GoogleEvent[];
  /** Whether the replica holds this record, live or trashed. */
  isLocal: (type: string, id: string) => boolean;
  settings: Pick<CalendarSettings, "defaultCalendarId" | "hiddenCalendars">;
  calendars: readonly GoogleCalendar[];
  localTz: string | null;
  from: string;
  /** Exclusive. */
  to: string;
}

type Span = Pick<CalendarItem, "allDay" | "start" | "end" | "startDate" | "endDate">;

/** Local dates of instants, and the day after each, kept per build: a week's items share a handful of days. */
class DayNames {
  private readonly next = new Map<string, string>();

  /** Fills in the span of a timed item. */
  timed<T extends Omit<CalendarItem, keyof Span>>(item: T, start: number, end: number): T & Span {
    const startDate = localDateOf(start);
    let endDate = this.next.get(startDate);
    if (endDate === undefined) this.next.set(startDate, (endDate = addDays(startDate, 1)));
    return Object.assign(item, { allDay: false, start, end, startDate, endDate });
  }
}

function allDay<T extends Omit<CalendarItem, keyof Span>>(item: T, startDate: string, endDate: string): T & Span {
  return Object.assign(item, { allDay: true, start: localMidnight(startDate), end: localMidnight(endDate), startDate, endDate });
}

/** Whether an item meets [fromMs, toMs): it overlaps, or it has no length and starts inside. */
export function meetsRange(item: Pick<CalendarItem, "start" | "end">, fromMs: number, toMs: number): boolean {
  if (item.start >= toMs) return false;
  return item.end > fromMs || (item.end === item.start && item.start >= fromMs);
}

function googleItem(event: GoogleEvent, days: DayNames): CalendarItem | null {
  const base = {
    key: googleKey(event),
    kind: "google" as const,
    title: event.summary,
    calendarId: event.calendar_id,
    done: false,
    google: event,
  };
  if (event.all_day) {
    const startDate = event.start.slice(0, 10);
    if (!isCalendarDate(startDate)) return null;
    const endText = event.end.slice(0, 10);
    const endDate = isCalendarDate(endText) && endText > startDate ? endText : addDays(startDate, 1);
    return allDay(base, startDate, endDate);
  }
  const start = Date.parse(event.start);
  if (!Number.isFinite(start)) return null;
  const parsedEnd = Date.parse(event.end);
  const end = Number.isFinite(parsedEnd) && parsedEnd >= start ? parsedEnd : start;
  return days.timed(base, start, end);
}

export function buildCalendarItems(input: BuildInput): CalendarItem[] {
  const { settings, calendars, localTz } = input;
  const out: CalendarItem[] = [];
  const tasks = new Map(input.tasks.map((t) => [t.id, t]));
  const days = new DayNames();

  for (const block of input.blocks) {
    const task = tasks.get(block.taskId);
    if (!task) continue;
    // A block in the viewer's own zone is plain local time.
    const start = block.tz === null || block.tz === localTz ? localInstantAt(block.date, minutesOfDay(block.time)) : blockStart(block, localTz);
    const item = {
      key: `block:${block.id}`,
      kind: "block" as const,
      title: task.title,
      calendarId: resolveCalendar(taskCalendarValue(task, input.projectCalendar, block), settings.defaultCalendarId, calendars),
      done: task.done,
      task,
      block,
    };
    out.push(days.timed(item, start, start + block.duration * 60000));
  }

  for (const event of input.events) {
    if (event.date === null) continue;
    const base = {
      key: `event:${event.id}`,
      kind: "event" as const,
      title: event.title,
      calendarId: resolveCalendar(event.calendarId, settings.defaultCalendarId, calendars),
      done: false,
      event,
    };
    if (event.time === null) {
      out.push(allDay(base, event.date, addDays(event.date, 1)));
      continue;
    }
    const start =
      event.tz === null || event.tz === localTz ? localInstantAt(event.date, minutesOfDay(event.time)) : zonedInstant(event.date, event.time, event.tz);
    out.push(days.timed(base, start, start + (event.duration ?? 60) * 60000));
  }

  const seen = new Set<string>();
  for (const event of input.google) {
    const key = googleKey(event);
    if (seen.has(key)) continue;
    seen.add(key);
    // The replica already shows the record the service mirrored into this event.
    if (event.own && input.isLocal(event.own.type, event.own.id)) continue;
    const item = googleItem(event, days);
    if (item) out.push(item);
  }

  const hidden = new Set(settings.hiddenCalendars);
  const fromMs = localMidnight(input.from);
  const toMs = localMidnight(input.to);
  return out.filter((item) => (item.calendarId === null || !hidden.has(item.calendarId)) && meetsRange(item, fromMs, toMs));
}

export interface DaySpan {
  item: CalendarItem;
  /** Minutes from the day's start. */
  top: number;
  bottom: number;
  fromPrev: boolean;
  toNext: boolean;
}

/** The timed items that meet a day, as minute spans of that day. */
export function dayLayout(items: readonly CalendarItem[], date: string): DaySpan[] {
  const dayStart = localMidnight(date);
  const dayEnd = localMidnight(addDays(date, 1));
  const out: DaySpan[] = [];
  for (const item of items) {
    if (item.allDay || !meetsRange(item, dayStart, dayEnd)) continue;
    const fromPrev = item.start < dayStart;
    const toNext = item.end > dayEnd;
    const top = fromPrev ? 0 : localMinute(item.start);
    const bottom = toNext || item.end === dayEnd ? 1440 : localMinute(item.end);
    out.push({ item, top, bottom: Math.max(top, bottom), fromPrev, toNext });
  }
  return out;
}

export interface AgendaEntry {
  item: CalendarItem;
  /** Began on an earlier day. */
  continued: boolean;
}

export interface AgendaDay {
  date: string;
  allDay: AgendaEntry[];
  timed: AgendaEntry[];
}

const collator = (): Intl.Collator => new Intl.Collator(undefined, { sensitivity: "base", numeric: true });

export function agendaDays(items: readonly CalendarItem[], from: string, days: number): AgendaDay[] {
  const compare = collator().compare;
  const out: AgendaDay[] = [];
  for (let i = 0; i < days; i++) {
    const date = addDays(from, i);
    const dayStart = localMidnight(date);
    const dayEnd = localMidnight(addDays(date, 1));
    const all: AgendaEntry[] = [];
    const timedItems: AgendaEntry[] = [];
    for (const item of items) {
      if (item.allDay) {
        if (item.startDate <= date && date < item.endDate) all.push({ item, continued: item.startDate < date });
      } else if (meetsRange(item, dayStart, dayEnd)) {
        timedItems.push({ item, continued: item.start < dayStart });
      }
    }
    all.sort((a, b) => compare(a.item.title, b.item.title));
    timedItems.sort((a, b) => a.item.start - b.item.start || compare(a.item.title, b.item.title));
    out.push({ date, allDay: all, timed: timedItems });
  }
  return out;
}

/** The reminders an item carries: the task's, else the event's, else the Google event's. */
export function reminderSourceOf(item: CalendarItem): Reminder[] | null {
  return item.task?.reminders ?? item.event?.reminders ?? item.google?.reminders ?? null;
}

/** A number of agenda days: rounded and clamped to 1..14, else 3. */
export function agendaDayCount(value: unknown): number {
  if (typeof value !== "number" || !Number.isFinite(value)) return 3;
  return Math.min(14, Math.max(1, Math.round(value)));
}

function sameItem(a: CalendarItem, b: CalendarItem): boolean {
  return (
    a.kind === b.kind &&
    a.title === b.title &&
    a.calendarId === b.calendarId &&
    a.done === b.done &&
    a.task === b.task &&
    a.block === b.block &&
    a.event === b.event &&
    a.google === b.google &&
    a.allDay === b.allDay &&
    a.start === b.start &&
    a.end === b.end
  );
}

/** Items remembered across builds; past this many the oldest ranges are forgotten. */
export const REUSE_LIMIT = 20_000;

/**
 * Hands out each build's items with every unchanged one replaced by its
 * earlier object, so views redraw only what changed. Items of earlier ranges
 * are kept too (up to REUSE_LIMIT), so a revisited week gets its old objects
 * back and whatever was made per item object is not made again.
 */
export class ItemReuse {
  private known = new Map<string, CalendarItem>();
  private lastList: CalendarItem[] = [];

  /** The earlier list itself when nothing in it changed, so the grid skips laying the days out again. */
  take(next: CalendarItem[]): CalendarItem[] {
    const out = next.map((item) => {
      const old = this.known.get(item.key);
      return old && sameItem(old, item) ? old : item;
    });
    if (out.length === this.lastList.length && out.every((item, i) => item === this.lastList[i])) return this.lastList;
    for (const item of out) {
      // Re-inserted, so the map's order is of last use and the oldest go first.
      this.known.delete(item.key);
      this.known.set(item.key, item);
    }
    for (const key of this.known.keys()) {
      if (this.known.size <= REUSE_LIMIT) break;
      this.known.delete(key);
    }
    this.lastList = out;
    return out;
  }
}
