// The date and hour of an instant in a time zone, as the game counts days.
// Every zone's offset is a multiple of 15 minutes, so the answer is taken at
// the start of the instant's 15-minute bucket and kept per zone.
import { joinDate } from "../../../lib/dates/calendar";

const BUCKET = 15 * 60000;
const LIMIT = 200000;

interface DayHour {
  date: string;
  hour: number;
}

const formatters = new Map<string, Intl.DateTimeFormat | null>();
const caches = new Map<string, Map<number, DayHour>>();

function formatterFor(zone: string): Intl.DateTimeFormat | null {
  let f = formatters.get(zone);
  if (f === undefined) {
    try {
      f = new Intl.DateTimeFormat("en-US", { timeZone: zone, hourCycle: "h23", year: "numeric", month: "2-digit", day: "2-digit", hour: "2-digit" });
    } catch {
      f = null;
    }
    formatters.set(zone, f);
  }
  return f;
}

function compute(instant: number, zone: string | null): DayHour {
  const f = zone ? formatterFor(zone) : null;
  if (f) {
    const parts: Record<string, number> = {};
    for (const p of f.formatToParts(new Date(instant))) if (p.type !== "literal") parts[p.type] = Number(p.value);
    if ([parts.year, parts.month, parts.day, parts.hour].every((n) => n !== undefined && Number.isFinite(n))) {
      return { date: joinDate(parts.year!, parts.month!, parts.day!), hour: parts.hour! % 24 };
    }
  }
  const d = new Date(instant);
  return { date: joinDate(d.getFullYear(), d.getMonth() + 1, d.getDate()), hour: d.getHours() };
}

function dayHour(instant: number, zone: string | null): DayHour {
  const start = Math.floor(instant / BUCKET) * BUCKET;
  const key = zone ?? "";
  let cache = caches.get(key);
  if (!cache) caches.set(key, (cache = new Map()));
  let hit = cache.get(start);
  if (!hit) {
    if (cache.size >= LIMIT) cache.clear();
    hit = compute(start, zone);
    cache.set(start, hit);
  }
  return hit;
}

/** The date of an instant in the zone (null: the device's). */
export function dayOf(instant: number, zone: string | null): string {
  return dayHour(instant, zone).date;
}

/** The hour 0..23 of an instant in the zone (null: the device's). */
export function hourOf(instant: number, zone: string | null): number {
  return dayHour(instant, zone).hour;
}

/** Adds the minutes of [start, end) to the dates they fall on, split at every 15-minute boundary. */
export function addMinutesByDay(into: Map<string, number>, start: number, end: number, zone: string | null): void {
  let t = start;
  while (t < end) {
    const next = Math.min(end, (Math.floor(t / BUCKET) + 1) * BUCKET);
    const date = dayOf(t, zone);
    into.set(date, (into.get(date) ?? 0) + (next - t) / 60000);
    t = next;
  }
}

/** Test support: forgets every zone's cache. */
export function clearZoneDays(): void {
  caches.clear();
}
