// Instants of wall-clock times in named zones, through Intl only.
import { joinDate, splitDate } from "./calendar";
import { minutesOfDay } from "./time";

const formatters = new Map<string, Intl.DateTimeFormat | null>();

function formatterFor(zone: string): Intl.DateTimeFormat | null {
  let f = formatters.get(zone);
  if (f === undefined) {
    try {
      f = new Intl.DateTimeFormat("en-US", {
        timeZone: zone,
        hourCycle: "h23",
        year: "numeric",
        month: "2-digit",
        day: "2-digit",
        hour: "2-digit",
        minute: "2-digit",
        second: "2-digit",
      });
    } catch {
      f = null;
    }
    formatters.set(zone, f);
  }
  return f;
}

interface WallClock {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second: number;
}

function wallClock(zone: string, instant: number): WallClock | null {
  const f = formatterFor(zone);
  if (!f) return null;
  const parts: Record<string, number> = {};
  for (const p of f.formatToParts(new Date(instant))) if (p.type !== "literal") parts[p.type] = Number(p.value);
  const { year, month, day, hour, minute, second } = parts;
  if ([year, month, day, hour, minute, second].some((n) => n === undefined || !Number.isFinite(n))) return null;
  return { year: year!, month: month!, day: day!, hour: hour! % 24, minute: minute!, second: second! };
}

/** Whether the runtime knows the zone. */
export function isKnownZone(zone: string): boolean {
  return formatterFor(zone) !== null;
}

/**
 * The zone's offset from UTC at an instant, in minutes: the zone's wall clock
 * read as UTC, minus the instant truncated to whole seconds. Null for an unknown zone.
 */
export function zoneOffsetMinutes(zone: string, instant: number): number | null {
  const w = wallClock(zone, instant);
  if (!w) return null;
  const asUtc = Date.UTC(w.year, w.month - 1, w.day, w.hour, w.minute, w.second);
  return Math.round((asUtc - Math.floor(instant / 1000) * 1000) / 60000);
}

function localInstant(date: string, time: string): number {
  const { year, month, day } = splitDate(date);
  const minutes = minutesOfDay(time);
  const d = new Date(year, month - 1, day, Math.floor(minutes / 60), minutes % 60);
  d.setFullYear(year);
  return d.getTime();
}

/**
 * The instant of a date and time in a zone (null = the device's local time).
 * Takes the wall time as if UTC, subtracts the zone's offset there, and when
 * the offset at the result differs (a change lies between), subtracts that
 * one instead. Falls back to local time when the zone is unknown.
 */
export function zonedInstant(date: string, time: string, zone: string | null): number {
  if (!zone) return localInstant(date, time);
  const { year, month, day } = splitDate(date);
  const minutes = minutesOfDay(time);
  const guess = Date.UTC(year, month - 1, day, Math.floor(minutes / 60), minutes % 60);
  const first = zoneOffsetMinutes(zone, guess);
  if (first === null) return localInstant(date, time);
  const at = guess - first * 60000;
  const second = zoneOffsetMinutes(zone, at);
  if (second === null) return localInstant(date, time);
  return second === first ? at : guess - second * 60000;
}

/** The calendar date of an instant in a zone (null = the device's local date). */
export function dateInZone(instant: number, zone: string | null): string {
  const w = zone ? wallClock(zone, instant) : null;
  if (w) return joinDate(w.year, w.month, w.day);
  const d = new Date(instant);
  return joinDate(d.getFullYear(), d.getMonth() + 1, d.getDate());
}
