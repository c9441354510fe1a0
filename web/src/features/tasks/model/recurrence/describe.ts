// The texts that describe rules: "Every 2 weeks on Mon, Wed at 09:00 · 30 min".
import { splitDate, weekdayOf } from "../../../../lib/dates/calendar";
import { formatDate, formatTime } from "../../../../lib/dates/format";
import { formatLength } from "../../../../lib/dates/time";
import { ordinal } from "../../../../lib/text/ordinal";
import { allowedWeekdays, parseBydayEntry, type RoutineRule } from "./rule";
import type { RepeatRule } from "./repeat";

/** Long and short weekday names, Sunday = 0. */
export const LONG_DAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];
export const SHORT_DAYS = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];

const userTime = (time: string) => formatTime(Number(time.slice(0, 2)), Number(time.slice(3, 5)));

const UNIT_OF = { daily: "day", weekly: "week", monthly: "month", yearly: "year" } as const;

const mondayFirst = (a: number, b: number) => ((a + 6) % 7) - ((b + 6) % 7);

function isSet(days: number[], wanted: number[]): boolean {
  return days.length === wanted.length && wanted.every((d) => days.includes(d));
}

/** "Weekdays", "Weekends", or short names joined by ", ", Monday first. */
function dayList(days: number[]): string {
  if (isSet(days, [1, 2, 3, 4, 5])) return "Weekdays";
  if (isSet(days, [0, 6])) return "Weekends";
  return [...days].sort(mondayFirst).map((d) => SHORT_DAYS[d]).join(", ");
}

function weekdaysOfByday(rule: RoutineRule): number[] {
  const days = new Set<number>();
  for (const e of rule.byday ?? []) {
    const parsed = parseBydayEntry(e);
    if (parsed) days.add(parsed.weekday);
  }
  return [...days].sort(mondayFirst);
}

function monthlyEntry(entry: string): string {
  const parsed = parseBydayEntry(entry);
  if (!parsed) return entry;
  const name = LONG_DAYS[parsed.weekday] as string;
  if (parsed.ordinal === 0) return `every ${name}`;
  if (parsed.ordinal === -1) return `last ${name}`;
  if (parsed.ordinal < 0) return `${ordinal(-parsed.ordinal)} to last ${name}`;
  return `${ordinal(parsed.ordinal)} ${name}`;
}

export interface DescribeOptions {
  start?: string;
  time?: string | null;
  duration?: number | null;
  afterLast?: boolean;
  noEnd?: boolean;
  /** Formats a time of day; the user's time format by default. */
  clock?: (time: string) => string;
  /** Formats a date; the user's short date without year by default. */
  date?: (date: string) => string;
}

function dueBase(rule: RoutineRule, start: string | undefined, date: (d: string) => string): string {
  const unit = UNIT_OF[rule.freq];
  const n = rule.interval !== 1 ? `Every ${rule.interval} ${unit}s` : null;
  switch (rule.freq) {
    case "daily": {
      if (rule.byday) return (n ? `${n} on ` : "") + dayList(weekdaysOfByday(rule));
      return n ?? "Every day";
    }
    case "weekly": {
      const days = rule.byday ? weekdaysOfByday(rule) : start ? [weekdayOf(start)] : [];
      if (days.length === 0) return n ?? "Every week";
      if (n) return `${n} on ${dayList(days)}`;
      if (days.length === 1) return `Every ${LONG_DAYS[days[0] as number]}`;
      if (days.length === 7) return "Every day";
      return dayList(days);
    }
    case "monthly": {
      const base = n ?? "Monthly";
      if (rule.byday) return `${base} on the ${rule.byday.map(monthlyEntry).join(" and ")}`;
      const day = rule.bymonthday ?? (start ? splitDate(start).day : undefined);
      return day === undefined ? base : `${base} on the ${ordinal(day)}`;
    }
    case "yearly": {
      const base = n ?? "Every year";
      return start ? `${base} on ${date(start)}` : base;
    }
  }
}

function doneBase(rule: RoutineRule): string {
  const unit = UNIT_OF[rule.freq];
  const span = `${rule.interval} ${unit}${rule.interval !== 1 ? "s" : ""}`;
  const allowed = allowedWeekdays(rule);
  if (!allowed) return `${span} after the last one`;
  const days = [...allowed].sort(mondayFirst);
  let names: string;
  if (isSet(days, [1, 2, 3, 4, 5])) names = "weekday";
  else {
    const short = days.map((d) => SHORT_DAYS[d] as string);
    names = short.length > 1 ? `${short.slice(0, -1).join(", ")} or ${short[short.length - 1]}` : (short[0] as string);
  }
  if (rule.freq === "daily" && rule.interval === 1) return `The next ${names} after the last one`;
  return `The first ${names} at least ${span} after the last one`;
}

/** The sentence for a routine rule. */
export function describeRule(rule: RoutineRule, options: DescribeOptions = {}): string {
  const clock = options.clock ?? userTime;
  const date = options.date ?? ((d: string) => formatDate(d));
  let text = options.afterLast ? doneBase(rule) : dueBase(rule, options.start, date);
  if (options.time) text += `${options.afterLast ? "," : ""} at ${clock(options.time)}`;
  const parts = [text];
  if (options.time && options.duration) parts.push(formatLength(options.duration));
  if (!options.noEnd) {
    if (rule.until) parts.push(`until ${date(rule.until)}`);
    if (rule.count !== undefined) parts.push(rule.count === 1 ? "once" : `${rule.count} times`);
  }
  return parts.join(" · ");
}

/** The sentence for a repeat-word rule. */
export function describeRepeat(rule: RepeatRule): string {
  let text = rule.every === 1 ? `Every ${rule.unit}` : `Every ${rule.every} ${rule.unit}s`;
  if (rule.unit === "week" && rule.weekdays && rule.weekdays.length > 0) {
    const days = rule.weekdays;
    if (rule.every === 1 && isSet(days, [1, 2, 3, 4, 5])) text = "Every weekday";
    else if (rule.every === 1 && isSet(days, [0, 6])) text = "Every weekend";
    else if (rule.every === 1 && days.length === 1) text = `Every ${LONG_DAYS[days[0] as number]}`;
    else text += ` on ${days.map((d) => SHORT_DAYS[d]).join(", ")}`;
  }
  if (rule.unit === "month" && rule.month_day !== undefined) text += ` on the ${ordinal(rule.month_day)}`;
  if (rule.from === "done") text += " after completion";
  return text;
}
