// Date and time texts as the user's general settings ask for them. The
// appearance hands the current preferences in; everything else only reads.

export type WeekStart = "locale" | 0 | 1 | 2 | 3 | 4 | 5 | 6;
export type TimeFormat = "locale" | "12h" | "24h";
export type DateFormat = "locale" | "iso" | "dmy" | "mdy";

interface DatePreferences {
  weekStart: WeekStart;
  timeFormat: TimeFormat;
  dateFormat: DateFormat;
  locale: string | undefined;
}

const prefs: DatePreferences = {
  weekStart: "locale",
  timeFormat: "locale",
  dateFormat: "locale",
  locale: undefined,
};

export function setDatePreferences(next: Partial<DatePreferences>): void {
  Object.assign(prefs, next);
}

export function datePreferences(): Readonly<DatePreferences> {
  return prefs;
}

const formatters = new Map<string, Intl.DateTimeFormat>();

function formatter(options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const key = JSON.stringify([prefs.locale ?? null, options]);
  let f = formatters.get(key);
  if (!f) {
    f = new Intl.DateTimeFormat(prefs.locale, options);
    formatters.set(key, f);
  }
  return f;
}

const pad = (n: number) => String(n).padStart(2, "0");

/** A time of day: "HH:MM" for 24-hour, else the locale's own form. */
export function formatTime(hours: number, minutes: number, hourOnly = false): string {
  return formatTimeAs(prefs.timeFormat, hours, minutes, hourOnly);
}

/** A time of day in the given format, whatever the preference (for samples). */
export function formatTimeAs(format: TimeFormat, hours: number, minutes: number, hourOnly = false): string {
  if (format === "24h") return `${pad(hours)}:${hourOnly ? "00" : pad(minutes)}`;
  const options: Intl.DateTimeFormatOptions = { hour: "numeric" };
  if (!hourOnly) options.minute = "2-digit";
  if (format === "12h") options.hour12 = true;
  return formatter(options).format(new Date(2000, 0, 1, hours, minutes));
}

function parseDate(date: string): Date | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!m) return null;
  const d = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  // setFullYear keeps years below 100 as written instead of 19xx.
  d.setFullYear(Number(m[1]));
  return d;
}

export interface DateOptions {
  year?: boolean;
  longMonth?: boolean;
}

/** A calendar date ("YYYY-MM-DD") in the chosen date order. */
export function formatDate(date: string, options: DateOptions = {}): string {
  return formatDateAs(prefs.dateFormat, date, options);
}

/** A calendar date in the given order, whatever the preference (for samples). */
export function formatDateAs(format: DateFormat, date: string, options: DateOptions = {}): string {
  if (format === "iso") return date;
  const d = parseDate(date);
  if (!d) return date;
  const month = formatter({ month: options.longMonth ? "long" : "short" }).format(d);
  const day = d.getDate();
  const year = d.getFullYear();
  if (format === "dmy") return options.year ? `${day} ${month} ${year}` : `${day} ${month}`;
  if (format === "mdy") return options.year ? `${month} ${day}, ${year}` : `${month} ${day}`;
  const o: Intl.DateTimeFormatOptions = { month: options.longMonth ? "long" : "short", day: "numeric" };
  if (options.year) o.year = "numeric";
  return formatter(o).format(d);
}

export interface WeekdayDateOptions extends DateOptions {
  longWeekday?: boolean;
}

/** A date led by its weekday. */
export function formatWeekdayDate(date: string, options: WeekdayDateOptions = {}): string {
  const d = parseDate(date);
  if (!d) return date;
  const weekday = options.longWeekday ? "long" : "short";
  if (prefs.dateFormat === "locale") {
    const o: Intl.DateTimeFormatOptions = { weekday, month: options.longMonth ? "long" : "short", day: "numeric" };
    if (options.year) o.year = "numeric";
    return formatter(o).format(d);
  }
  const name = formatter({ weekday }).format(d);
  return `${name}${prefs.dateFormat === "iso" ? " " : ", "}${formatDate(date, options)}`;
}

// Regions whose weeks start on Sunday, for engines without week information.
const SUNDAY_REGIONS = new Set(["US", "CA", "JP", "BR", "MX", "IL", "PH", "KR", "TW", "HK", "IN", "ZA", "SA", "AU"]);

// A locale's week start, found once: finding it builds an Intl.Locale and a
// formatter, which pages that render often (the calendar's week) would pay
// for on every render. A page's default locale does not change while it runs.
const weekStarts = new Map<string | undefined, number>();

function localeWeekStart(locale: string | undefined): number {
  let start = weekStarts.get(locale);
  if (start === undefined) weekStarts.set(locale, (start = findWeekStart(locale)));
  return start;
}

function findWeekStart(locale: string | undefined): number {
  try {
    const loc = new Intl.Locale(locale ?? new Intl.DateTimeFormat().resolvedOptions().locale) as Intl.Locale & {
      getWeekInfo?: () => { firstDay: number };
      weekInfo?: { firstDay: number };
    };
    const info = loc.getWeekInfo?.() ?? loc.weekInfo;
    if (info && Number.isInteger(info.firstDay)) return info.firstDay % 7;
    const region = loc.maximize().region;
    return region && SUNDAY_REGIONS.has(region) ? 0 : 1;
  } catch {
    return 1;
  }
}

/** The first day of the week, 0 = Sunday. */
export function weekStartOf(weekStart: WeekStart = prefs.weekStart): number {
  return weekStart === "locale" ? localeWeekStart(prefs.locale) : weekStart;
}
