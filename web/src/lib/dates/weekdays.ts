// Weekday names and the weekday arithmetic that typed dates and quick choices use.
import { addDays, weekdayOf } from "./calendar";

/** English weekday names, Sunday = 0. */
export const WEEKDAY_NAMES = ["sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"] as const;

/** The first date strictly after `date` that falls on `weekday` (Sunday = 0): one to seven days ahead. */
export function nextWeekdayAfter(date: string, weekday: number): string {
  const ahead = (((weekday - weekdayOf(date)) % 7) + 7) % 7;
  return addDays(date, ahead === 0 ? 7 : ahead);
}

/** A weekday named by at least its first three letters ("wed", "thurs"), case-insensitive. */
export function weekdayFromName(text: string): number | null {
  const t = text.trim().toLowerCase();
  if (t.length < 3) return null;
  const index = WEEKDAY_NAMES.findIndex((name) => name.startsWith(t));
  return index < 0 ? null : index;
}
