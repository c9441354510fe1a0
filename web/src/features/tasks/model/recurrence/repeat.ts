// The repeat-word rule: what quick add produces and what older tasks stored in `repeat`.
import { addDays, addMonths, joinDate, monthLength, splitDate, toDayNumber, weekdayOf } from "../../../../lib/dates/calendar";
import { ownLookup } from "../../../../lib/ownLookup";
import { codeOfWeekday, type RoutineRule } from "./rule";

export type RepeatUnit = "day" | "week" | "month" | "year";
export const REPEAT_UNITS: readonly RepeatUnit[] = ["day", "week", "month", "year"];

export interface RepeatRule {
  every: number;
  unit: RepeatUnit;
  from: "due" | "done";
  /** Sunday = 0; weekly only. */
  weekdays?: number[];
  /** 1..31; monthly only. */
  month_day?: number;
}

/** The checked rule, or null when `every` or `unit` is unusable. */
export function normalizeRepeat(value: unknown): RepeatRule | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  const every = v.every;
  if (typeof every !== "number" || !Number.isInteger(every) || every < 1 || every > 999) return null;
  if (typeof v.unit !== "string" || !REPEAT_UNITS.includes(v.unit as RepeatUnit)) return null;
  const unit = v.unit as RepeatUnit;
  const rule: RepeatRule = { every, unit, from: v.from === "done" ? "done" : "due" };
  if (unit === "week" && Array.isArray(v.weekdays)) {
    const days = [
      ...new Set(v.weekdays.filter((d): d is number => typeof d === "number" && Number.isInteger(d) && d >= 0 && d <= 6)),
    ].sort((a, b) => a - b);
    if (days.length > 0) rule.weekdays = days;
  }
  if (unit === "month" && typeof v.month_day === "number" && Number.isFinite(v.month_day)) {
    const day = Math.floor(v.month_day);
    if (day >= 1 && day <= 31) rule.month_day = day;
  }
  return rule;
}

/** The routine rule for a repeat rule, starting on `date`. */
export function repeatToRule(repeat: RepeatRule, date: string): RoutineRule {
  switch (repeat.unit) {
    case "day":
      return { freq: "daily", interval: repeat.every };
    case "week": {
      const rule: RoutineRule = { freq: "weekly", interval: repeat.every };
      if (repeat.weekdays && repeat.weekdays.length > 0) {
        rule.byday = [...repeat.weekdays].sort((a, b) => ((a + 6) % 7) - ((b + 6) % 7)).map(codeOfWeekday);
      } else if (repeat.from === "due") {
        rule.byday = [codeOfWeekday(weekdayOf(date))];
      }
      return rule;
    }
    case "month": {
      const rule: RoutineRule = { freq: "monthly", interval: repeat.every };
      if (repeat.from === "due") rule.bymonthday = repeat.month_day ?? splitDate(date).day;
      return rule;
    }
    case "year":
      return { freq: "yearly", interval: repeat.every };
  }
}

const UNIT_WORDS: Record<string, RepeatUnit> = {
  day: "day",
  days: "day",
  week: "week",
  weeks: "week",
  month: "month",
  months: "month",
  year: "year",
  years: "year",
};

const SINGLE_WORDS: Record<string, RepeatUnit> = {
  daily: "day",
  weekly: "week",
  monthly: "month",
  yearly: "year",
  annually: "year",
};

const FULL_DAYS = ["sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"];
const DAY_WORDS = new Map<string, number>();
FULL_DAYS.forEach((name, i) => {
  DAY_WORDS.set(name, i);
  DAY_WORDS.set(name.slice(0, 3), i);
  DAY_WORDS.set(name + "s", i);
});
DAY_WORDS.set("tues", 2);
DAY_WORDS.set("thur", 4);
DAY_WORDS.set("thurs", 4);

function dayWord(token: string | undefined): number | undefined {
  if (token === undefined) return undefined;
  return DAY_WORDS.get(token.endsWith(",") ? token.slice(0, -1) : token);
}

const NUMBER = /^\d{1,3}$/;
const MONTH_DAY = /^(\d{1,2})(st|nd|rd|th)?$/;
const SUFFIXED_MONTH_DAY = /^(\d{1,2})(st|nd|rd|th)$/;

function monthDay(token: string | undefined, pattern: RegExp): number | null {
  const m = token === undefined ? null : pattern.exec(token);
  if (!m) return null;
  const day = Number(m[1]);
  return day >= 1 && day <= 31 ? day : null;
}

export interface ParsedRepeat {
  rule: RepeatRule;
  /** The index of the first token after the repeat words. */
  index: number;
}

/** Reads repeat words ("every other week", "after 2 days", "every mon and fri") from lower-cased tokens. */
export function parseRepeatWords(tokens: readonly string[], index: number): ParsedRepeat | null {
  let i = index;
  const head = tokens[i];
  if (head === undefined) return null;
  const single = ownLookup(SINGLE_WORDS, head);
  if (single) return { rule: { every: 1, unit: single, from: "due" }, index: i + 1 };
  if (head !== "every" && head !== "every!" && head !== "after") return null;
  const from = head === "every" ? "due" : "done";
  i++;

  let every = 1;
  const next = tokens[i];
  const numbered = next !== undefined && NUMBER.test(next) && ownLookup(UNIT_WORDS, tokens[i + 1] ?? "") !== undefined;
  // "after" takes a number and a unit, nothing else: "after other week" is no rule.
  if (head === "after" && !numbered) return null;
  if (numbered) {
    every = Number(next);
    i++;
  } else if (next === "other" && ownLookup(UNIT_WORDS, tokens[i + 1] ?? "")) {
    every = 2;
    i++;
  }

  const unit = ownLookup(UNIT_WORDS, tokens[i] ?? "");
  if (unit) {
    if (every === 0) return null;
    i++;
    const rule: RepeatRule = { every, unit, from };
    if (unit === "month" && tokens[i] === "on") {
      const at = tokens[i + 1] === "the" ? i + 2 : i + 1;
      const day = monthDay(tokens[at], MONTH_DAY);
      if (day !== null) {
        rule.month_day = day;
        i = at + 1;
      }
    }
    return { rule, index: i };
  }

  const word = tokens[i];
  if (word === "weekday" || word === "weekdays") {
    return { rule: { every: 1, unit: "week", from, weekdays: [1, 2, 3, 4, 5] }, index: i + 1 };
  }
  if (word === "weekend" || word === "weekends") {
    return { rule: { every: 1, unit: "week", from, weekdays: [0, 6] }, index: i + 1 };
  }
  const day = monthDay(word, SUFFIXED_MONTH_DAY);
  if (day !== null) return { rule: { every: 1, unit: "month", from, month_day: day }, index: i + 1 };

  const days = new Set<number>();
  while (dayWord(tokens[i]) !== undefined) {
    days.add(dayWord(tokens[i]) as number);
    i++;
    const joiner = tokens[i];
    if ((joiner === "and" || joiner === "&") && dayWord(tokens[i + 1]) !== undefined) i++;
  }
  if (days.size === 0) return null;
  return { rule: { every: 1, unit: "week", from, weekdays: [...days].sort((a, b) => a - b) }, index: i };
}

function clampedDay(year: number, month: number, day: number): string {
  return joinDate(year, month, Math.min(day, monthLength(year, month)));
}

/** Sunday that starts the week of a date. */
function sundayOf(date: string): number {
  return toDayNumber(date) - weekdayOf(date);
}

const GIVE_UP_AFTER = 100_000;

/** The next due date after completing a task that repeats by this rule. */
export function nextRepeatDate(rule: RepeatRule, due: string | null, today: string): string {
  const base = rule.from === "done" || !due ? today : due;
  const threshold = due && due > today && rule.from === "due" ? due : today;
  const { year, month, day } = splitDate(base);
  for (let n = 0; n < GIVE_UP_AFTER; n++) {
    let candidate: string | null = null;
    switch (rule.unit) {
      case "day":
        candidate = addDays(base, (n + 1) * rule.every);
        break;
      case "week": {
        const d = addDays(base, n + 1);
        const days = rule.weekdays ?? [weekdayOf(base)];
        const weeks = (sundayOf(d) - sundayOf(base)) / 7;
        if (days.includes(weekdayOf(d)) && weeks % rule.every === 0) candidate = d;
        break;
      }
      case "month": {
        const shifted = addMonths(joinDate(year, month, 1), n * rule.every);
        const { year: y, month: m } = splitDate(shifted);
        const d = clampedDay(y, m, rule.month_day ?? day);
        if (d > base) candidate = d;
        break;
      }
      case "year":
        candidate = clampedDay(year + (n + 1) * rule.every, month, day);
        break;
    }
    if (candidate !== null && candidate > threshold) return candidate;
  }
  return addDays(today, 1);
}

/** The first date on or after `date` that fits the rule. */
export function snapRepeatDate(rule: RepeatRule, date: string): string {
  if (rule.unit === "week" && rule.weekdays?.includes(weekdayOf(date))) return date;
  if (rule.unit === "month" && rule.month_day !== undefined) {
    const { year, month } = splitDate(date);
    const here = clampedDay(year, month, rule.month_day);
    if (here >= date) return here;
    const { year: y, month: m } = splitDate(addMonths(joinDate(year, month, 1), 1));
    return clampedDay(y, m, rule.month_day);
  }
  if (rule.unit === "week" && rule.weekdays && rule.weekdays.length > 0) {
    for (let i = 1; i <= 7; i++) {
      const d = addDays(date, i);
      if (rule.weekdays.includes(weekdayOf(d))) return d;
    }
  }
  return date;
}
