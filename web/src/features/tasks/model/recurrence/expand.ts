// Turning a routine rule into dates. All arithmetic runs on whole-day numbers,
// so every device and every time zone produces the same dates.
import {
  addDays,
  addMonths,
  civilOf,
  dayNumberOf,
  fromDayNumber,
  MAX_DATE,
  monthLength,
  toDayNumber,
  weekdayOfDay,
} from "../../../../lib/dates/calendar";
import { allowedWeekdays, openEnded, parseBydayEntry, type BydayEntry, type RoutineRule } from "./rule";

/** Expansion stops once a call has produced this many dates. */
export const MAX_EXPANDED = 20_000;
/** Expansion gives up after this many periods in a row without a date. */
export const MAX_EMPTY_PERIODS = 400;

const PERIOD_DAYS = { daily: 1, weekly: 7, monthly: 31, yearly: 366 } as const;
/** Eight years: the longest gap between two 29 Februaries. */
const LEAP_GAP_DAYS = 2922;

/**
 * How far ahead a search must look before it may call a rule ended: far enough
 * for the expansion itself to give up on empty periods, and never under 3000 days.
 */
export function searchHorizonDays(rule: RoutineRule): number {
  return Math.max(3000, (MAX_EMPTY_PERIODS + 1) * rule.interval * PERIOD_DAYS[rule.freq] + LEAP_GAP_DAYS);
}

interface Plan {
  rule: RoutineRule;
  start: number;
  startYear: number;
  startMonth: number; // 1..12
  startDay: number;
  startMonday: number;
  byday: BydayEntry[] | null;
  /** Monday-first offsets of the weekly days. */
  weekOffsets: number[];
  dailyDays: Set<number> | null;
}

const plans = new WeakMap<RoutineRule, Map<string, Plan>>();

/** The plan of a rule from a start; rule objects are read-only, so plans are kept per object. */
function planOf(rule: RoutineRule, start: string): Plan {
  let byStart = plans.get(rule);
  if (!byStart) plans.set(rule, (byStart = new Map()));
  let plan = byStart.get(start);
  if (!plan) {
    if (byStart.size > 64) byStart.clear();
    byStart.set(start, (plan = makePlan(rule, start)));
  }
  return plan;
}

function makePlan(rule: RoutineRule, start: string): Plan {
  const startNumber = toDayNumber(start);
  const { year, month, day } = civilOf(startNumber);
  const byday = rule.byday ? rule.byday.map(parseBydayEntry).filter((e): e is BydayEntry => e !== null) : null;
  const weekday = weekdayOfDay(startNumber);
  const mondayOffset = (wd: number) => (wd + 6) % 7;
  const weekOffsets =
    byday && byday.length > 0
      ? [...new Set(byday.map((e) => mondayOffset(e.weekday)))].sort((a, b) => a - b)
      : [mondayOffset(weekday)];
  return {
    rule,
    start: startNumber,
    startYear: year,
    startMonth: month,
    startDay: day,
    startMonday: startNumber - mondayOffset(weekday),
    byday: byday && byday.length > 0 ? byday : null,
    weekOffsets,
    dailyDays: byday && byday.length > 0 ? new Set(byday.map((e) => e.weekday)) : null,
  };
}

function monthlyByday(year: number, month: number, entries: BydayEntry[]): number[] {
  const first = dayNumberOf(year, month, 1);
  const length = monthLength(year, month);
  const firstWeekday = weekdayOfDay(first);
  const days = new Set<number>();
  for (const { ordinal, weekday } of entries) {
    const firstOf = first + ((weekday - firstWeekday + 7) % 7);
    const all: number[] = [];
    for (let d = firstOf; d < first + length; d += 7) all.push(d);
    if (ordinal === 0) all.forEach((d) => days.add(d));
    else {
      const pick = ordinal > 0 ? all[ordinal - 1] : all[all.length + ordinal];
      if (pick !== undefined) days.add(pick);
    }
  }
  return [...days].sort((a, b) => a - b);
}

/** The dates (day numbers, ascending) of period k. */
function periodDates(plan: Plan, k: number): number[] {
  const { rule } = plan;
  const step = k * rule.interval;
  switch (rule.freq) {
    case "daily": {
      const d = plan.start + step;
      return plan.dailyDays && !plan.dailyDays.has(weekdayOfDay(d)) ? [] : [d];
    }
    case "weekly": {
      const monday = plan.startMonday + 7 * step;
      return plan.weekOffsets.map((o) => monday + o);
    }
    case "monthly": {
      const index = plan.startYear * 12 + (plan.startMonth - 1) + step;
      const year = Math.floor(index / 12);
      const month = index - year * 12 + 1;
      if (plan.byday) return monthlyByday(year, month, plan.byday);
      const day = rule.bymonthday ?? plan.startDay;
      return day <= monthLength(year, month) ? [dayNumberOf(year, month, day)] : [];
    }
    case "yearly": {
      const year = plan.startYear + step;
      return plan.startDay <= monthLength(year, plan.startMonth) ? [dayNumberOf(year, plan.startMonth, plan.startDay)] : [];
    }
  }
}

/** The period that holds a day; 0 on or before the start. */
function periodIndex(plan: Plan, day: number): number {
  if (day <= plan.start) return 0;
  const { rule } = plan;
  switch (rule.freq) {
    case "daily":
      return Math.floor((day - plan.start) / rule.interval);
    case "weekly": {
      const monday = day - ((weekdayOfDay(day) + 6) % 7);
      return Math.floor((monday - plan.startMonday) / 7 / rule.interval);
    }
    case "monthly": {
      const { year, month } = civilOf(day);
      const months = year * 12 + month - (plan.startYear * 12 + plan.startMonth);
      return Math.floor(months / rule.interval);
    }
    case "yearly":
      return Math.floor((civilOf(day).year - plan.startYear) / rule.interval);
  }
}

/**
 * Walks the rule's dates in [from, end], calling `take` for each; `take`
 * returns false to stop. Dates before `from` still count towards `count`.
 */
function walk(plan: Plan, from: number, end: number, useCount: boolean, take: (day: number) => boolean): void {
  const { rule } = plan;
  const count = useCount ? rule.count : undefined;
  let counted = 0;
  let empty = 0;
  for (let k = count !== undefined ? 0 : periodIndex(plan, from); ; k++) {
    const dates = periodDates(plan, k);
    if (dates.length === 0) {
      if (++empty >= MAX_EMPTY_PERIODS) return;
      continue;
    }
    empty = 0;
    for (const d of dates) {
      if (d < plan.start) continue;
      if (d > end) return;
      if (count !== undefined && counted >= count) return;
      counted++;
      if (d >= from && !take(d)) return;
    }
  }
}

const LAST_DAY = toDayNumber(MAX_DATE);

function endOf(rule: RoutineRule, to: number): number {
  const end = Math.min(to, LAST_DAY);
  return rule.until !== undefined ? Math.min(toDayNumber(rule.until), end) : end;
}

/** The rule's dates d with start ≤ d, from ≤ d ≤ to, d ≤ until, within count; ascending, at most 20,000. */
export function expandRule(rule: RoutineRule, start: string, from: string, to: string): string[] {
  const plan = planOf(rule, start);
  const fromDay = toDayNumber(from);
  const end = endOf(rule, toDayNumber(to));
  if (end < plan.start || end < fromDay) return [];
  const out: string[] = [];
  walk(plan, fromDay, end, true, (d) => {
    out.push(fromDayNumber(d));
    return out.length < MAX_EXPANDED;
  });
  return out;
}

function firstIn(rule: RoutineRule, start: string, from: number, to: number): number | null {
  const plan = planOf(rule, start);
  const end = endOf(rule, to);
  if (end < plan.start || end < from) return null;
  let found: number | null = null;
  walk(plan, from, end, true, (d) => {
    found = d;
    return false;
  });
  return found;
}

/** The first rule date in [from, to], or null. */
export function firstInRange(rule: RoutineRule, start: string, from: string, to: string): string | null {
  const found = firstIn(rule, start, toDayNumber(from), toDayNumber(to));
  return found === null ? null : fromDayNumber(found);
}

/**
 * The first rule date on or after `date`, or null when the rule has ended or
 * never matches. The search reaches as far as the rule's periods need.
 */
export function firstOnOrAfter(rule: RoutineRule, start: string, date: string): string | null {
  const from = toDayNumber(date);
  const found = firstIn(rule, start, from, from + searchHorizonDays(rule));
  return found === null ? null : fromDayNumber(found);
}

/** The number of rule dates from the start up to the day before `date`, `count` ignored. */
export function countBefore(rule: RoutineRule, start: string, date: string): number {
  const plan = planOf(rule, start);
  const end = endOf(rule, toDayNumber(date) - 1);
  if (end < plan.start) return 0;
  const fast = countArithmetic(plan, end);
  if (fast !== null) return fast;
  let n = 0;
  walk(plan, plan.start, end, false, () => {
    n++;
    return true;
  });
  return n;
}

/**
 * The count of rule dates in [start, end] worked out without walking, for
 * rules whose periods repeat exactly (daily and weekly); null for the others.
 */
function countArithmetic(plan: Plan, end: number): number | null {
  const { rule } = plan;
  if (rule.freq === "daily") {
    const periods = Math.floor((end - plan.start) / rule.interval) + 1;
    if (!plan.dailyDays) return periods;
    // Weekdays repeat every seven periods.
    let perCycle = 0;
    let inRest = 0;
    const rest = periods % 7;
    for (let k = 0; k < 7; k++) {
      if (!plan.dailyDays.has(weekdayOfDay(plan.start + k * rule.interval))) continue;
      perCycle++;
      if (k < rest) inRest++;
    }
    return perCycle === 0 ? 0 : Math.floor(periods / 7) * perCycle + inRest;
  }
  if (rule.freq === "weekly") {
    const span = 7 * rule.interval;
    const last = Math.floor((end - plan.startMonday) / span);
    const inPeriod = (k: number) => {
      const base = plan.startMonday + k * span;
      return plan.weekOffsets.filter((o) => base + o >= plan.start && base + o <= end).length;
    };
    if (last <= 0) return inPeriod(0);
    return inPeriod(0) + Math.max(0, last - 1) * plan.weekOffsets.length + inPeriod(last);
  }
  return null;
}

/** Moves a date forward, by up to six days, to the first weekday the rule allows. */
export function toAllowedWeekday(rule: RoutineRule, date: string): string {
  const allowed = allowedWeekdays(rule);
  if (!allowed) return date;
  let day = toDayNumber(date);
  for (let i = 0; i < 7 && !allowed.has(weekdayOfDay(day)); i++) day++;
  return fromDayNumber(day);
}

export type Anchor = "due" | "done";

/** The first usable start date for a rule. */
export function snapStart(rule: RoutineRule, date: string, anchor: Anchor): string {
  if (anchor === "done") return toAllowedWeekday(rule, date);
  return firstOnOrAfter(openEnded(rule), date, date) ?? date;
}

function addInterval(rule: RoutineRule, date: string): string {
  switch (rule.freq) {
    case "daily":
      return addDays(date, rule.interval);
    case "weekly":
      return addDays(date, 7 * rule.interval);
    case "monthly":
      return addMonths(date, rule.interval);
    case "yearly":
      return addMonths(date, 12 * rule.interval);
  }
}

export interface ClosedState {
  /** The date the latest occurrence was done or skipped. */
  last?: string | null;
  /** The latest closed occurrence date. */
  after?: string | null;
  /** How many occurrences are closed. */
  closed: number;
}

/** The next date of a routine anchored on completion, or null when it has ended. */
export function nextAfterLast(rule: RoutineRule, start: string, state: ClosedState): string | null {
  if (rule.count !== undefined && state.closed >= rule.count) return null;
  const first = toAllowedWeekday(rule, start);
  let next = state.last ? toAllowedWeekday(rule, addInterval(rule, state.last)) : first;
  if (next < first) next = first;
  if (state.after && next <= state.after) next = toAllowedWeekday(rule, addDays(state.after, 1));
  if (rule.until !== undefined && next > rule.until) return null;
  return next;
}
