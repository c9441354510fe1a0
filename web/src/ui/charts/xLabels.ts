// Labels of the x values: short ones under the axis (as many as fit), full
// ones in tooltips, summaries and the hidden table. Dates follow the
// general date format setting.
import { isCalendarDate, splitDate, weekdayOf } from "../../lib/dates/calendar";
import { datePreferences } from "../../lib/dates/format";

export type XType = "day" | "week" | "month" | "category";

const CHAR_PX = 6.4;
const LABEL_PAD = 8;
const CATEGORY_CHARS = 12;

/** A label's width as the layout estimates it. */
export function labelWidth(text: string): number {
  return text.length * CHAR_PX + LABEL_PAD;
}

function utc(date: string): Date {
  const { year, month, day } = splitDate(date);
  const d = new Date(Date.UTC(2000, month - 1, day));
  d.setUTCFullYear(year);
  return d;
}

const formatters = new Map<string, Intl.DateTimeFormat>();

/** One formatter per locale and options: making them is the costly part of labelling. */
function fmt(options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const locale = datePreferences().locale;
  const key = JSON.stringify([locale ?? null, options]);
  let f = formatters.get(key);
  if (!f) {
    f = new Intl.DateTimeFormat(locale, { ...options, timeZone: "UTC" });
    formatters.set(key, f);
  }
  return f;
}

/** A month written "YYYY-MM" or as any date inside it. */
function monthDate(x: string): string | null {
  if (/^\d{4}-\d{2}$/.test(x)) return `${x}-01`;
  return isCalendarDate(x) ? x : null;
}

/** Month and day in the chosen date order. */
export function shortDate(date: string): string {
  if (!isCalendarDate(date)) return date;
  const d = utc(date);
  const { month, day } = splitDate(date);
  const prefs = datePreferences();
  const monthName = fmt({ month: "short" }).format(d);
  if (prefs.dateFormat === "iso") return `${String(month).padStart(2, "0")}-${String(day).padStart(2, "0")}`;
  if (prefs.dateFormat === "dmy") return `${day} ${monthName}`;
  if (prefs.dateFormat === "mdy") return `${monthName} ${day}`;
  return fmt({ month: "short", day: "numeric" }).format(d);
}

function withYear(date: string): string {
  const prefs = datePreferences();
  if (prefs.dateFormat === "iso") return date;
  const { year } = splitDate(date);
  if (prefs.dateFormat === "dmy") return `${shortDate(date)} ${year}`;
  if (prefs.dateFormat === "mdy") return `${shortDate(date)}, ${year}`;
  return fmt({ year: "numeric", month: "short", day: "numeric" }).format(utc(date));
}

/** The full label of one x value. */
export function fullLabel(x: string, xType: XType): string {
  if (xType === "category") return x;
  if (xType === "month") {
    const m = monthDate(x);
    return m ? fmt({ month: "long", year: "numeric" }).format(utc(m)) : x;
  }
  if (!isCalendarDate(x)) return x;
  if (xType === "week") return `Week of ${withYear(x)}`;
  return `${fmt({ weekday: "short" }).format(utc(x))}, ${withYear(x)}`;
}

export interface XTick {
  index: number;
  text: string;
}

/** Keeps the positions of `candidates` whose labels fit the plot; null when they do not. */
function fitting(candidates: XTick[], count: number, plotWidth: number): XTick[] | null {
  if (candidates.length === 0) return [];
  const band = plotWidth / Math.max(1, count);
  let total = 0;
  for (let i = 0; i < candidates.length; i++) {
    const w = labelWidth(candidates[i]!.text);
    total += w;
    if (i > 0) {
      const prev = candidates[i - 1]!;
      const gap = (candidates[i]!.index - prev.index) * band;
      if (gap < (w + labelWidth(prev.text)) / 2) return null;
    }
  }
  return total <= plotWidth ? candidates : null;
}

function strided<T>(items: T[], stride: number): T[] {
  return items.filter((_, i) => i % stride === 0);
}

/** The x labels to print under the axis: as many as fit the plot's width. */
export function xTicks(x: readonly string[], xType: XType, plotWidth: number, weekStart = 1): XTick[] {
  const n = x.length;
  if (n === 0) return [];
  const all = (make: (v: string, i: number) => string) => x.map((v, i) => ({ index: i, text: make(v, i) }));

  if (xType === "category") {
    const cut = all((v) => (v.length > CATEGORY_CHARS ? `${v.slice(0, CATEGORY_CHARS - 1)}…` : v));
    for (let k = 1; k <= n; k++) {
      const kept = fitting(strided(cut, k), n, plotWidth);
      if (kept) return kept;
    }
    return [cut[0]!];
  }

  if (xType === "month") {
    const dates = x.map(monthDate);
    const first = dates.find((d) => d !== null);
    const last = [...dates].reverse().find((d) => d !== null);
    const spansYears = first && last ? first.slice(0, 4) !== last.slice(0, 4) : false;
    const name = (v: string): string => {
      const d = monthDate(v);
      if (!d) return v;
      const month = fmt({ month: "short" }).format(utc(d));
      return d.slice(5, 7) === "01" || (spansYears && d === first) ? `${month} ${d.slice(0, 4)}` : month;
    };
    const labels = all(name);
    for (const stride of [1, 2, 3, 6, 12]) {
      const kept = fitting(strided(labels, stride), n, plotWidth);
      if (kept) return kept;
    }
    return januaries(x, plotWidth);
  }

  if (xType === "week") {
    const labels = all((v) => shortDate(v));
    for (const stride of [1, 2, 4]) {
      const kept = fitting(strided(labels, stride), n, plotWidth);
      if (kept) return kept;
    }
    return [labels[0]!];
  }

  // Days.
  if (n <= 7) {
    const weekday = (v: string, width: "short" | "narrow") => (isCalendarDate(v) ? fmt({ weekday: width }).format(utc(v)) : v);
    const short = fitting(all((v) => weekday(v, "short")), n, plotWidth);
    if (short) return short;
    const narrow = fitting(all((v) => weekday(v, "narrow")), n, plotWidth);
    if (narrow) return narrow;
  }
  const every = fitting(all((v) => shortDate(v)), n, plotWidth);
  if (every) return every;
  const starts = x.flatMap((v, i) => (isCalendarDate(v) && weekdayOf(v) === weekStart ? [{ index: i, text: shortDate(v) }] : []));
  const weekly = fitting(starts, n, plotWidth);
  if (weekly) return weekly;
  const fortnightly = fitting(strided(starts, 2), n, plotWidth);
  if (fortnightly) return fortnightly;
  // Month starts: the first of each month, so a month the range joins halfway gets no label.
  const monthStarts = x.flatMap((v, i) => {
    if (!isCalendarDate(v) || splitDate(v).day !== 1) return [];
    const month = fmt({ month: "short" }).format(utc(v));
    return [{ index: i, text: splitDate(v).month === 1 ? `${month} ${splitDate(v).year}` : month }];
  });
  for (const stride of [1, 3, 6]) {
    const kept = fitting(strided(monthStarts, stride), n, plotWidth);
    if (kept) return kept;
  }
  return januaries(x, plotWidth);
}

function januaries(x: readonly string[], plotWidth: number): XTick[] {
  const jan = x.flatMap((v, i) => {
    const d = monthDate(v);
    if (!d || d.slice(5, 10) !== "01-01") return [];
    return [{ index: i, text: d.slice(0, 4) }];
  });
  for (let stride = 1; stride <= Math.max(1, jan.length); stride++) {
    const kept = fitting(strided(jan, stride), x.length, plotWidth);
    if (kept) return kept;
  }
  return [];
}
