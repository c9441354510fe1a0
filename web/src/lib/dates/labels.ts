// Human labels for dates and the quick date choices.
import { datePreferences, formatDate } from "./format";
import { addDays, daysBetween, splitDate, weekdayOf } from "./calendar";

/** Formats a date text; the year only when asked. */
export type DateFormatter = (date: string, withYear: boolean) => string;

function utcDate(date: string): Date {
  const { year, month, day } = splitDate(date);
  const d = new Date(Date.UTC(2000, month - 1, day));
  d.setUTCFullYear(year);
  return d;
}

/** The date in the user's date format (general settings), short month. */
export const userDateFormat: DateFormatter = (date, withYear) => formatDate(date, { year: withYear });

export function weekdayName(date: string, width: "long" | "short" | "narrow" = "long"): string {
  return new Intl.DateTimeFormat(datePreferences().locale, { weekday: width, timeZone: "UTC" }).format(utcDate(date));
}

/** "Today", "Tomorrow", "Yesterday", the weekday within the coming week, else the formatted date. */
export function dueLabel(date: string, today: string, format: DateFormatter = userDateFormat): string {
  const ahead = daysBetween(today, date);
  if (ahead === 0) return "Today";
  if (ahead === 1) return "Tomorrow";
  if (ahead === -1) return "Yesterday";
  if (ahead > 0 && ahead < 7) return weekdayName(date, "long");
  return format(date, date.slice(0, 4) !== today.slice(0, 4));
}

export interface QuickDate {
  label: "Today" | "Tomorrow" | "This weekend" | "Next week";
  date: string;
  hint: string;
}

function shortHint(date: string): string {
  return new Intl.DateTimeFormat(datePreferences().locale, {
    weekday: "short",
    month: "short",
    day: "numeric",
    timeZone: "UTC",
  }).format(utcDate(date));
}

/** The "Next week" date: the next first day of the week strictly after today, never tomorrow or sooner. */
export function nextWeekDate(today: string, weekStart: number): string {
  const wd = weekdayOf(today);
  const ahead = (((weekStart - wd) % 7) + 7) % 7 || 7;
  let date = addDays(today, ahead);
  const dwd = weekdayOf(date);
  if (dwd === 0) date = addDays(date, 1);
  else if (dwd === 6) date = addDays(date, 2);
  if (daysBetween(today, date) <= 1) date = addDays(date, 7);
  return date;
}

/** The quick date choices of the schedule popover; weekStart uses Sunday = 0. */
export function quickDates(today: string, weekStart: number): QuickDate[] {
  const short = (d: string) => weekdayName(d, "short");
  const list: QuickDate[] = [
    { label: "Today", date: today, hint: short(today) },
    { label: "Tomorrow", date: addDays(today, 1), hint: short(addDays(today, 1)) },
  ];
  const wd = weekdayOf(today);
  if (wd >= 1 && wd <= 4) {
    const saturday = addDays(today, 6 - wd);
    list.push({ label: "This weekend", date: saturday, hint: shortHint(saturday) });
  }
  const next = nextWeekDate(today, weekStart);
  list.push({ label: "Next week", date: next, hint: shortHint(next) });
  return list;
}
