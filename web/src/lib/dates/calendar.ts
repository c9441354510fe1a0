// Calendar dates as "YYYY-MM-DD" text, with arithmetic in whole days.
//
// Day numbers count days since 1970-01-01 on the proleptic Gregorian calendar,
// computed with integer arithmetic only, so every device and every time zone
// gets the same answer. Only `today` and `localDateOf` read the local zone.

const DATE_SHAPE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The last date the helpers produce; arithmetic past it clamps here. */
export const MAX_DATE = "9999-12-31";
export const MIN_DATE = "0000-01-01";

export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

const MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

/** Days in a month; month is 1..12. */
export function monthLength(year: number, month: number): number {
  return month === 2 && isLeapYear(year) ? 29 : (MONTH_DAYS[month - 1] ?? 31);
}

/** Four, two and two digits joined by hyphens, nothing checked further. */
export function isDateShape(value: unknown): value is string {
  return typeof value === "string" && DATE_SHAPE.test(value);
}

/** A stored date: the shape and a real calendar day, any four-digit year. */
export function isCalendarDate(value: unknown): value is string {
  if (typeof value !== "string") return false;
  const m = DATE_SHAPE.exec(value);
  if (!m) return false;
  const month = Number(m[2]);
  const day = Number(m[3]);
  return month >= 1 && month <= 12 && day >= 1 && day <= monthLength(Number(m[1]), month);
}

/** A typed date: a real calendar day in the years 2000..2099. */
export function isValidDate(text: unknown): text is string {
  if (!isCalendarDate(text)) return false;
  const year = Number(text.slice(0, 4));
  return year >= 2000 && year <= 2099;
}

export interface YMD {
  year: number;
  month: number; // 1..12
  day: number;
}

/** Splits a date of the right shape; no calendar check. */
export function splitDate(date: string): YMD {
  return {
    year: Number(date.slice(0, 4)),
    month: Number(date.slice(5, 7)),
    day: Number(date.slice(8, 10)),
  };
}

function pad(n: number, width: number): string {
  return String(n).padStart(width, "0");
}

export function joinDate(year: number, month: number, day: number): string {
  return `${pad(year, 4)}-${pad(month, 2)}-${pad(day, 2)}`;
}

/** Day number of a civil date (days since 1970-01-01). */
export function dayNumberOf(year: number, month: number, day: number): number {
  const y = month <= 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const yoe = y - era * 400;
  const mp = (month + 9) % 12;
  const doy = Math.floor((153 * mp + 2) / 5) + day - 1;
  const doe = yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}

/** Civil date of a day number. */
export function civilOf(days: number): YMD {
  const z = days + 719468;
  const era = Math.floor(z / 146097);
  const doe = z - era * 146097;
  const yoe = Math.floor((doe - Math.floor(doe / 1460) + Math.floor(doe / 36524) - Math.floor(doe / 146096)) / 365);
  const doy = doe - (365 * yoe + Math.floor(yoe / 4) - Math.floor(yoe / 100));
  const mp = Math.floor((5 * doy + 2) / 153);
  const day = doy - Math.floor((153 * mp + 2) / 5) + 1;
  const month = mp < 10 ? mp + 3 : mp - 9;
  return { year: yoe + era * 400 + (month <= 2 ? 1 : 0), month, day };
}

const MAX_DAY = dayNumberOf(9999, 12, 31);
const MIN_DAY = dayNumberOf(0, 1, 1);

/** Day number of a date text of the right shape. */
export function toDayNumber(date: string): number {
  const { year, month, day } = splitDate(date);
  return dayNumberOf(year, month, day);
}

/** Date text of a day number, clamped to the four-digit years. */
export function fromDayNumber(days: number): string {
  const d = Math.min(MAX_DAY, Math.max(MIN_DAY, days));
  const { year, month, day } = civilOf(d);
  return joinDate(year, month, day);
}

export function addDays(date: string, n: number): string {
  return fromDayNumber(toDayNumber(date) + n);
}

/** Whole days from a to b (positive when b is later). */
export function daysBetween(a: string, b: string): number {
  return toDayNumber(b) - toDayNumber(a);
}

/** Weekday with Sunday = 0 … Saturday = 6. */
export function weekdayOf(date: string): number {
  return weekdayOfDay(toDayNumber(date));
}

export function weekdayOfDay(days: number): number {
  // 1970-01-01 was a Thursday.
  return (((days + 4) % 7) + 7) % 7;
}

/** Adds whole months, keeping the day and clamping it to the month's length. */
export function addMonths(date: string, months: number): string {
  const { year, month, day } = splitDate(date);
  const index = year * 12 + (month - 1) + months;
  const y = Math.floor(index / 12);
  const m = index - y * 12 + 1;
  if (y > 9999) return MAX_DATE;
  if (y < 0) return MIN_DATE;
  return joinDate(y, m, Math.min(day, monthLength(y, m)));
}

/** The date's eight digits, YYYYMMDD. */
export function dateDigits(date: string): string {
  return date.slice(0, 4) + date.slice(5, 7) + date.slice(8, 10);
}

export function maxDate(a: string, b: string): string {
  return a >= b ? a : b;
}

export function minDate(a: string, b: string): string {
  return a <= b ? a : b;
}

/** The local calendar date of an instant, in the device's zone. */
export function localDateOf(ms: number): string {
  const d = new Date(ms);
  return joinDate(d.getFullYear(), d.getMonth() + 1, d.getDate());
}

/** The local date now. */
export function today(now: number = Date.now()): string {
  return localDateOf(now);
}

// Asking the runtime for the zone builds a whole date formatter, which took
// milliseconds of every render of a long task list; the answer is kept for a
// second, so a changed zone still shows within one.
const ZONE_KEPT_MS = 1000;
let zoneAsked: { at: number; zone: string | null } | null = null;

/** The device's IANA zone, or null when the runtime cannot tell. */
export function deviceZone(): string | null {
  const now = Date.now();
  if (zoneAsked && now >= zoneAsked.at && now - zoneAsked.at < ZONE_KEPT_MS) return zoneAsked.zone;
  let zone: string | null;
  try {
    const asked = Intl.DateTimeFormat().resolvedOptions().timeZone;
    zone = typeof asked === "string" && asked !== "" ? asked : null;
  } catch {
    zone = null;
  }
  zoneAsked = { at: now, zone };
  return zone;
}
