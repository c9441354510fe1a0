// Local days as instants: midnight of a date, the minute of an instant.
import { splitDate } from "../../../lib/dates/calendar";

/** The instant of a local date and minute of the day; minutes past 1440 run into the next days. */
export function localInstantAt(date: string, minute: number): number {
  const { year, month, day } = splitDate(date);
  return new Date(year, month - 1, day, 0, minute).getTime();
}

/** The instant of local midnight of a date (the first instant of the day where midnight is skipped). */
export function localMidnight(date: string): number {
  return localInstantAt(date, 0);
}

/** The local minute of the day of an instant, 0..1439. */
export function localMinute(instant: number): number {
  const d = new Date(instant);
  return d.getHours() * 60 + d.getMinutes();
}
