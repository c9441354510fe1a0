// The sprint cadence: a length in days and a start weekday. Every device
// works out the same next slot from the same records, so sprints made
// independently on two devices land on one id.
import { addDays, daysBetween, weekdayOf } from "../../../../lib/dates/calendar";
import type { Sprint } from "./record";

export interface Cadence {
  /** 1..365 days. */
  length: number;
  /** 0..6, Sunday 0. */
  weekday: number;
}

export interface Slot {
  start: string;
  end: string;
}

/** The most recent day with the weekday, on or before the date. */
export function weekdayOnOrBefore(date: string, weekday: number): string {
  return addDays(date, -((weekdayOf(date) - weekday + 7) % 7));
}

/**
 * For lengths that are multiples of 7: the end that brings the next start
 * back to the weekday, moving start + length to the nearest start weekday
 * (forward when 0 to 3 days away, else back).
 */
export function alignedEnd(start: string, cadence: Cadence): string {
  let day = addDays(start, cadence.length);
  const forward = (cadence.weekday - weekdayOf(day) + 7) % 7;
  day = addDays(day, forward <= 3 ? forward : forward - 7);
  if (day <= start) day = addDays(day, 7);
  return addDays(day, -1);
}

/** The end of a sprint starting on the day. */
export function cadenceEnd(start: string, cadence: Cadence): string {
  return cadence.length % 7 === 0 ? alignedEnd(start, cadence) : addDays(start, cadence.length - 1);
}

/** The next free slot after the given shared sprints. */
export function nextSlot(shared: readonly Sprint[], cadence: Cadence, today: string): Slot {
  const { length, weekday } = cadence;
  if (shared.length === 0) {
    const start = weekdayOnOrBefore(today, weekday);
    return { start, end: addDays(start, length - 1) };
  }
  let latest = shared[0]!.end;
  for (const s of shared) if (s.end > latest) latest = s.end;
  let start = addDays(latest, 1);
  if (length % 7 === 0 && weekdayOf(start) !== weekday) {
    const end = alignedEnd(start, cadence);
    // A realigning sprint keeps its own end.
    if (end >= today) return { start, end };
    start = addDays(end, 1);
  }
  const behind = daysBetween(start, today);
  if (behind >= length) start = addDays(start, Math.floor(behind / length) * length);
  return { start, end: addDays(start, length - 1) };
}

/** "Sprint " and 1 + the shared sprints that start before the start. */
export function defaultSprintName(shared: readonly Sprint[], start: string): string {
  return `Sprint ${1 + shared.filter((s) => s.start < start).length}`;
}

/** "2 weeks from Monday", "10 days from Friday". */
export function cadenceText(cadence: Cadence): string {
  const day = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"][cadence.weekday] ?? "Monday";
  const weeks = cadence.length / 7;
  const span = cadence.length % 7 === 0 ? `${weeks} ${weeks === 1 ? "week" : "weeks"}` : `${cadence.length} ${cadence.length === 1 ? "day" : "days"}`;
  return `${span} from ${day}`;
}

/** 0 after the end, else the days from the later of today and the start to the end, both counted. */
export function sprintDaysLeft(sprint: Pick<Sprint, "start" | "end">, today: string): number {
  if (today > sprint.end) return 0;
  const from = today > sprint.start ? today : sprint.start;
  return daysBetween(from, sprint.end) + 1;
}
