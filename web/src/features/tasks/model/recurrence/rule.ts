// The routine rule: a small subset of the iCalendar RRULE, stored on every routine.
import { isCalendarDate } from "../../../../lib/dates/calendar";

export type Freq = "daily" | "weekly" | "monthly" | "yearly";
export const FREQS: readonly Freq[] = ["daily", "weekly", "monthly", "yearly"];

export interface RoutineRule {
  freq: Freq;
  interval: number;
  /** Weekday codes MO…SU; monthly entries may carry an ordinal in front ("2FR", "-1SU"). */
  byday?: string[];
  /** 1..31, monthly only. */
  bymonthday?: number;
  /** The last allowed date, inclusive. */
  until?: string;
  /** The total number of dates from the start. */
  count?: number;
}

/** Weekday codes Monday first; the index is the Monday-first position. */
export const DAY_CODES = ["MO", "TU", "WE", "TH", "FR", "SA", "SU"] as const;
export type DayCode = (typeof DAY_CODES)[number];

/** Sunday = 0 weekday of a code. */
export function weekdayOfCode(code: DayCode): number {
  return (DAY_CODES.indexOf(code) + 1) % 7;
}

/** Code of a Sunday = 0 weekday. */
export function codeOfWeekday(weekday: number): DayCode {
  return DAY_CODES[(weekday + 6) % 7] as DayCode;
}

const BYDAY_ENTRY = /^\+?(-?[1-5])?(MO|TU|WE|TH|FR|SA|SU)$/;

export interface BydayEntry {
  /** 0 = every such weekday of the period; n > 0 the n-th; n < 0 the n-th from the end. */
  ordinal: number;
  /** Sunday = 0. */
  weekday: number;
}

/** Reads one normalised entry. */
export function parseBydayEntry(entry: string): BydayEntry | null {
  const m = BYDAY_ENTRY.exec(entry);
  if (!m) return null;
  return { ordinal: m[1] ? Number(m[1]) : 0, weekday: weekdayOfCode(m[2] as DayCode) };
}

function normalizeByday(value: unknown, freq: Freq): string[] | undefined {
  if (!Array.isArray(value)) return undefined;
  const kept = new Set<string>();
  for (const raw of value) {
    if (typeof raw !== "string") continue;
    const m = BYDAY_ENTRY.exec(raw);
    if (!m) continue;
    kept.add(freq === "monthly" && m[1] ? `${m[1]}${m[2]}` : (m[2] as string));
  }
  if (kept.size === 0) return undefined;
  const position = (e: string) => DAY_CODES.indexOf(e.slice(-2) as DayCode);
  return [...kept].sort((a, b) => position(a) - position(b) || (a < b ? -1 : a > b ? 1 : 0));
}

function isIntIn(value: unknown, min: number, max: number): value is number {
  return typeof value === "number" && Number.isInteger(value) && value >= min && value <= max;
}

/** The check applied on every read; null when the value is no rule at all. */
export function normalizeRule(value: unknown): RoutineRule | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  const freq = v.freq;
  if (typeof freq !== "string" || !FREQS.includes(freq as Freq)) return null;
  const f = freq as Freq;
  const rule: RoutineRule = { freq: f, interval: isIntIn(v.interval, 1, 999) ? v.interval : 1 };
  const byday = normalizeByday(v.byday, f);
  if (byday) rule.byday = byday;
  if (f === "monthly" && isIntIn(v.bymonthday, 1, 31)) rule.bymonthday = v.bymonthday;
  if (isCalendarDate(v.until)) rule.until = v.until;
  if (isIntIn(v.count, 1, Number.MAX_SAFE_INTEGER)) rule.count = v.count;
  return rule;
}

/** The weekdays (Sunday = 0) a rule's `byday` allows, or null when any day goes. */
export function allowedWeekdays(rule: RoutineRule): Set<number> | null {
  if (!rule.byday) return null;
  const days = new Set<number>();
  for (const e of rule.byday) {
    const parsed = parseBydayEntry(e);
    if (parsed) days.add(parsed.weekday);
  }
  return days.size === 0 || days.size === 7 ? null : days;
}

/** A copy without `count` and `until`. */
export function openEnded(rule: RoutineRule): RoutineRule {
  const { count: _count, until: _until, ...rest } = rule;
  return rest;
}

/** A copy without `count`. */
export function withoutCount(rule: RoutineRule): RoutineRule {
  const { count: _count, ...rest } = rule;
  return rest;
}

/** Rules compared by their normalised JSON. */
export function sameRule(a: RoutineRule | null, b: RoutineRule | null): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}
