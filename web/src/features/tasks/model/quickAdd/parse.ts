// Quick add: one typed line read as a small language. The words that name a
// date, a time, a length, a priority, a size, a project or a repetition are
// taken out of the title and become fields.
import { addDays, addMonths, isValidDate, joinDate, monthLength, splitDate, weekdayOf } from "../../../../lib/dates/calendar";
import { minutesOfDay } from "../../../../lib/dates/time";
import { nextWeekdayAfter, WEEKDAY_NAMES } from "../../../../lib/dates/weekdays";
import { ownLookup } from "../../../../lib/ownLookup";
import { nextRepeatDate, parseRepeatWords, snapRepeatDate, type RepeatRule } from "../recurrence/repeat";
import type { Effort } from "../records/effort";
import { clockText, minutesOf, readLength, readRange, readTimeToken, splitRangeToken, withNextMeridiem, type TypedTime } from "./times";

/** The features a user can turn off for one line; their words then stay in the title. */
export type QuickAddFeature = "when" | "priority" | "effort" | "noxp" | "repeat" | "project" | "duration";

export interface QuickAddResult {
  title: string;
  due: string | null;
  time: string | null;
  duration: number | null;
  priority: number | null;
  project: string | null;
  repeat: RepeatRule | null;
  effort: Effort | null;
  noXp: true | null;
}

type PartOfDay = "morning" | "afternoon" | "evening";
const PART_TIMES: Record<PartOfDay, number> = { morning: 9 * 60, afternoon: 14 * 60, evening: 19 * 60 };
const TONIGHT = 20 * 60;

/** One date expression: the tokens it used and what it says. */
interface DateExpression {
  tokens: number[];
  date: string;
  part: PartOfDay | null;
  tonight: boolean;
}

const ONE_WORD_REPEATS = new Set(["daily", "weekly", "monthly", "yearly", "annually"]);
const TODAY_WORDS = new Set(["today", "tod"]);
const TOMORROW_WORDS = new Set(["tomorrow", "tmr", "tmrw", "tom"]);
const PARTS = new Set<string>(["morning", "afternoon", "evening"]);
const SHORT_WEEKDAYS: Record<string, number> = { mon: 1, tue: 2, tues: 2, thu: 4, thur: 4, thurs: 4, fri: 5 };
const MONTHS = ["january", "february", "march", "april", "may", "june", "july", "august", "september", "october", "november", "december"];
const EFFORT_WORDS: Record<string, Effort> = { "~s": "s", "~m": "m", "~l": "l", "~xl": "xl", "~open": "open" };
const COUNT = /^\d{1,3}$/;
const MONTH_DAY = /^(\d{1,2})(st|nd|rd|th)?$/;
const ISO_DATE = /^\d{4}-\d{2}-\d{2}$/;
const OPENING_QUOTES: Record<string, readonly string[]> = {
  '"': ['"', "”"],
  "“": ['"', "”"],
  "'": ["'", "’"],
  "‘": ["'", "’"],
};

/** A weekday named by at least three letters of its full name. */
function weekdayPrefix(token: string | undefined): number | null {
  if (token === undefined || token.length < 3) return null;
  const index = WEEKDAY_NAMES.findIndex((name) => name.startsWith(token));
  return index < 0 ? null : index;
}

function monthOf(token: string | undefined): number | null {
  if (token === undefined) return null;
  if (token === "sept") return 9;
  if (token.length < 3) return null;
  const index = MONTHS.findIndex((name) => name.startsWith(token));
  return index < 0 ? null : index + 1;
}

function dayOfMonth(token: string | undefined): number | null {
  const m = token === undefined ? null : MONTH_DAY.exec(token);
  if (!m) return null;
  const day = Number(m[1]);
  return day >= 1 && day <= 31 ? day : null;
}

/** The next date on or after today with this month and day: this year, else next year; null when it never exists. */
function nextCalendarDate(month: number, day: number, today: string): string | null {
  const { year } = splitDate(today);
  for (const y of [year, year + 1]) {
    if (day > monthLength(y, month)) continue;
    const date = joinDate(y, month, day);
    if (date >= today) return date;
  }
  return null;
}

/** The weekday itself when today is that day, else the next such day. */
function thisOrNext(today: string, weekday: number): string {
  return weekdayOf(today) === weekday ? today : nextWeekdayAfter(today, weekday);
}

function countOf(token: string | undefined): number | null {
  if (token === "a" || token === "an") return 1;
  return token !== undefined && COUNT.test(token) ? Number(token) : null;
}

const IN_UNITS: Record<string, "day" | "week" | "month"> = {
  day: "day",
  days: "day",
  week: "week",
  weeks: "week",
  month: "month",
  months: "month",
};

interface TimeFound {
  tokens: number[];
  start: number;
  length: number | null;
  ambiguous: boolean;
}

/** Parses quick-add text. `today` is the local date, `now` the local time as "HH:MM". */
export function parseQuickAdd(
  text: string,
  today: string,
  now: string,
  ignore: ReadonlySet<QuickAddFeature> = new Set(),
): QuickAddResult {
  const trimmed = text.trim();
  const tokens = trimmed === "" ? [] : trimmed.split(/\s+/);
  const lower = tokens.map((t) => t.toLowerCase());
  const on = (feature: QuickAddFeature) => !ignore.has(feature);

  /** Tokens of every kind but dates, which leave the title. */
  const taken = new Set<number>();
  /** Tokens of date expressions: a date word, for rules that look at the one before. */
  const dateWord = new Set<number>();
  const expressions: DateExpression[] = [];
  let time: TimeFound | null = null;
  let duration: number | null = null;
  let priority: number | null = null;
  let effort: Effort | null = null;
  let noXp: true | null = null;
  let repeat: RepeatRule | null = null;
  let project: string | null = null;

  const range = (from: number, count: number) => Array.from({ length: count }, (_, k) => from + k);
  const addDate = (at: number, count: number, date: string, extra: Partial<DateExpression> = {}) => {
    const used = range(at, count);
    expressions.push({ tokens: used, date, part: null, tonight: false, ...extra });
    if (!extra.tonight) for (const t of used) dateWord.add(t);
    return count;
  };

  /** Rule 19: a time or a range at i; the number of tokens used, or 0. */
  const readTime = (i: number): number => {
    const word = lower[i];
    if (word === "by") {
      const t = readTimeToken(lower[i + 1]);
      const next = t ? (withNextMeridiem(t, lower[i + 2]) ?? t) : null;
      if (!next || !next.explicit) return 0;
      const used = next === t ? 2 : 3;
      time = { tokens: range(i, used), start: minutesOf(next), length: null, ambiguous: false };
      return used;
    }
    const lead = word === "at" || word === "from" ? word : null;
    const at = lead ? i + 1 : i;
    const accept = (a: TypedTime, b: TypedTime) => lead !== null || a.explicit || b.explicit;

    const packed = splitRangeToken(lower[at]);
    if (packed) {
      const a = packed[0];
      let b = packed[1];
      let used = at - i + 1;
      const withMeridiem = withNextMeridiem(b, lower[at + 1]);
      if (withMeridiem) {
        b = withMeridiem;
        used++;
      }
      const r = accept(a, b) ? readRange(a, b) : null;
      if (!r) return 0;
      time = { tokens: range(i, used), start: r.start, length: r.length, ambiguous: r.ambiguous };
      return used;
    }

    const first = readTimeToken(lower[at]);
    if (!first) return 0;
    let single = first;
    let next = at + 1;
    const taking = withNextMeridiem(first, lower[next]);
    if (taking) {
      single = taking;
      next++;
    }
    const joiner = lower[next];
    if (joiner === "-" || joiner === "–" || joiner === "to") {
      let second = readTimeToken(lower[next + 1]);
      let end = next + 2;
      const endTaking = second ? withNextMeridiem(second, lower[end]) : null;
      if (endTaking) {
        second = endTaking;
        end++;
      }
      const r = second && accept(single, second) ? readRange(single, second) : null;
      if (r) {
        time = { tokens: range(i, end - i), start: r.start, length: r.length, ambiguous: r.ambiguous };
        return end - i;
      }
    }
    if (lead === "from") return 0;
    if (lead !== "at") {
      if (!single.explicit) return 0;
      if (single.named && !dateWord.has(i - 1)) return 0;
    }
    const ambiguous = single.meridiem === null && !single.named && single.hour < 12;
    time = { tokens: range(i, next - i), start: minutesOf(single), length: null, ambiguous };
    return next - i;
  };

  /** The first rule that matches at i; the number of tokens used, or 0. */
  const readAt = (i: number): number => {
    const word = lower[i] as string;
    const next = lower[i + 1];

    if (on("priority") && /^p[1-4]$/.test(word)) {
      priority = Number(word[1]);
      return mark(i, 1);
    }
    const sized = on("effort") ? ownLookup(EFFORT_WORDS, word) : undefined;
    if (sized) {
      effort = sized;
      return mark(i, 1);
    }
    if (on("noxp") && word === "~0") {
      noXp = true;
      return mark(i, 1);
    }
    if (on("repeat") && !(i === 0 && ONE_WORD_REPEATS.has(word))) {
      const parsed = parseRepeatWords(lower, i);
      if (parsed) {
        repeat = parsed.rule;
        return mark(i, parsed.index - i);
      }
    }
    if (on("when")) {
      if (TODAY_WORDS.has(word)) return addDate(i, 1, today);
      if (word === "yesterday") return addDate(i, 1, addDays(today, -1));
      if (TOMORROW_WORDS.has(word)) return addDate(i, 1, addDays(today, 1));
      if (word === "tonight") return addDate(i, 1, today, { tonight: true });
      if (word === "this" && next !== undefined && PARTS.has(next)) return addDate(i, 2, today, { part: next as PartOfDay });
      const last = expressions[expressions.length - 1];
      if (PARTS.has(word) && dateWord.has(i - 1) && last && last.tokens.includes(i - 1)) {
        last.part = word as PartOfDay;
        last.tokens.push(i);
        dateWord.add(i);
        return 1;
      }
    }
    if (on("project") && word.length >= 2 && word.startsWith("#")) {
      const read = readProject(tokens, i);
      if (read) {
        project = read.name;
        return mark(i, read.used);
      }
    }
    if (on("when")) {
      if ((word === "next" || word === "on") && weekdayPrefix(next) !== null) {
        return addDate(i, 2, nextWeekdayAfter(today, weekdayPrefix(next) as number));
      }
      const full = (WEEKDAY_NAMES as readonly string[]).indexOf(word);
      if (full >= 0) return addDate(i, 1, thisOrNext(today, full));
      const short = i > 0 ? ownLookup(SHORT_WEEKDAYS, word) : undefined;
      if (short !== undefined) return addDate(i, 1, thisOrNext(today, short));
      if (word === "next" && next === "week") return addDate(i, 2, nextWeekdayAfter(today, 1));
      if (word === "next" && next === "month") {
        const { year, month } = splitDate(today);
        return addDate(i, 2, addMonths(joinDate(year, month, 1), 1));
      }
      if (word === "this" && next === "weekend") return addDate(i, 2, thisOrNext(today, 6));
      if (word === "in") {
        const count = countOf(next);
        const unit = ownLookup(IN_UNITS, lower[i + 2] ?? "");
        if (count !== null && unit) {
          const date = unit === "day" ? addDays(today, count) : unit === "week" ? addDays(today, 7 * count) : addMonths(today, count);
          return addDate(i, 3, date);
        }
      }
      const monthFirst = monthOf(word);
      const dayAfter = dayOfMonth(next);
      if (monthFirst !== null && dayAfter !== null) {
        const date = nextCalendarDate(monthFirst, dayAfter, today);
        if (date) return addDate(i, 2, date);
      }
      const dayFirst = dayOfMonth(word);
      const monthAfter = monthOf(next);
      if (dayFirst !== null && monthAfter !== null) {
        const date = nextCalendarDate(monthAfter, dayFirst, today);
        if (date) return addDate(i, 2, date);
      }
      if (ISO_DATE.test(word) && isValidDate(word)) return addDate(i, 1, word);
    }
    if (on("duration") && word === "for") {
      const length = readLength(lower, i + 1);
      if (length) {
        duration = length.minutes;
        return mark(i, 1 + length.used);
      }
    }
    if (on("when")) {
      const used = readTime(i);
      if (used > 0) return mark(i, used);
    }
    return 0;
  };

  function mark(at: number, count: number): number {
    for (const t of range(at, count)) taken.add(t);
    return count;
  }

  for (let i = 0; i < tokens.length; ) {
    const used = readAt(i);
    i += used > 0 ? used : 1;
  }

  const found = time as TimeFound | null;
  if (found && found.length !== null) {
    if (ignore.has("duration")) found.length = null;
    else duration = found.length;
  }

  const last = expressions[expressions.length - 1];
  let due = last ? last.date : null;
  let minutes: number | null = null;
  if (found) minutes = found.start;
  else if (last?.part) minutes = PART_TIMES[last.part];
  else if (last?.tonight) minutes = TONIGHT;
  if (found && found.ambiguous && last && (last.tonight || last.part === "afternoon" || last.part === "evening")) {
    minutes = (found.start + 720) % 1440;
  }
  const nowMinutes = minutesOfDay(now);
  const rule = repeat as RepeatRule | null;
  if (rule && due === null) {
    due = snapRepeatDate(rule, today);
    if (due === today && minutes !== null && minutes < nowMinutes) due = nextRepeatDate(rule, today, today);
  }
  if (minutes !== null && due === null) due = minutes < nowMinutes ? addDays(today, 1) : today;

  // Earlier date expressions stay in the title; only the last one's words leave it.
  const keep = new Set(last ? last.tokens : []);
  const words = tokens.filter((_, i) => !taken.has(i) && !keep.has(i));
  return {
    title: words.join(" "),
    due,
    time: minutes === null ? null : clockText(minutes),
    duration,
    priority,
    project,
    repeat: rule,
    effort,
    noXp,
  };
}

/** A project after "#": the name and how many tokens it used, or null. */
function readProject(tokens: readonly string[], at: number): { name: string; used: number } | null {
  const first = tokens[at] as string;
  const quote = first[1] as string;
  const closing = ownLookup(OPENING_QUOTES, quote);
  if (!closing) return { name: first.slice(1), used: 1 };
  const parts: string[] = [];
  let rest = first.slice(2);
  for (let k = at; k < tokens.length; k++) {
    const piece = k === at ? rest : (tokens[k] as string);
    const close = closing.find((q) => piece.endsWith(q));
    if (close !== undefined) {
      parts.push(piece.slice(0, -close.length));
      const name = parts.join(" ").trim();
      return name === "" ? null : { name, used: k - at + 1 };
    }
    parts.push(piece);
    rest = "";
  }
  const name = parts.join(" ").trim();
  return name === "" ? null : { name, used: tokens.length - at };
}

export interface TypedDate {
  due: string | null;
  time: string | null;
  duration: number | null;
  /** What was left over, shown as ignored. */
  rest: string;
}

/** A date or time typed alone (the schedule popover, imports). */
export function parseTypedDate(text: string, today: string, now: string): TypedDate {
  const trimmed = text.trim().replace(/^(noon|midnight)\b/i, "at $1");
  const parsed = parseQuickAdd(`· ${trimmed}`, today, now);
  const rest = parsed.title.replace(/^·\s?/, "");
  return { due: parsed.due, time: parsed.time, duration: parsed.duration, rest };
}
