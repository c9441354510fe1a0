// Calendar dates (YYYY-MM-DD, UTC) and ISO weeks for the console's ranges and charts.
import { badRequest } from "../http/errors.js";

const DAY_MS = 86_400_000;
const DATE = /^\d{4}-\d{2}-\d{2}$/;
/** The longest range the traffic and search figures are asked for. */
export const MAX_RANGE_DAYS = 400;

export function utcDay(ms: number): string {
  return new Date(ms).toISOString().slice(0, 10);
}

export function dayMs(date: string): number {
  return Date.parse(`${date}T00:00:00Z`);
}

export function addDays(date: string, n: number): string {
  return utcDay(dayMs(date) + n * DAY_MS);
}

export function daysFrom(from: string, to: string): string[] {
  const out: string[] = [];
  for (let d = from; d <= to; d = addDays(d, 1)) out.push(d);
  return out;
}

/** "2025-W03": the ISO year and week of a time. */
export function isoWeek(ms: number): string {
  const d = new Date(Math.floor(ms / DAY_MS) * DAY_MS);
  // The Thursday of the same week decides the year.
  d.setUTCDate(d.getUTCDate() + 4 - (d.getUTCDay() || 7));
  const year = d.getUTCFullYear();
  const week = Math.ceil(((d.getTime() - Date.UTC(year, 0, 1)) / DAY_MS + 1) / 7);
  return `${year}-W${String(week).padStart(2, "0")}`;
}

/** The `from` and `to` of a query, checked: real dates, in order, at most 400 days apart. */
export function readRange(url: URL, today: string): { from: string; to: string; prev: { from: string; to: string } } {
  const from = url.searchParams.get("from") ?? addDays(today, -29);
  const to = url.searchParams.get("to") ?? today;
  for (const d of [from, to]) {
    if (!DATE.test(d) || !Number.isFinite(dayMs(d)) || utcDay(dayMs(d)) !== d) throw badRequest("from and to must be dates (YYYY-MM-DD)");
  }
  if (from > to) throw badRequest("from must not be after to");
  const length = Math.round((dayMs(to) - dayMs(from)) / DAY_MS) + 1;
  if (length > MAX_RANGE_DAYS) throw badRequest(`at most ${MAX_RANGE_DAYS} days`);
  return { from, to, prev: { from: addDays(from, -length), to: addDays(from, -1) } };
}
