// The arithmetic of the time grid's gestures: snapping to quarter hours,
// new-event spans, moves and resizes with their limits, and where dropped
// tasks land. Instants are ms; minutes count from a day's local midnight.
import { localDateOf } from "../../../lib/dates/calendar";
import { localInstantAt, localMinute } from "./dayTime";

export const QUARTER = 15;
export const MINUTE_MS = 60_000;
/** The last start a moved item may have, in minutes of the last visible day. */
export const LATEST_START = 23 * 60 + 45;
/** Blocks and routine slots are at most a day long. */
export const MAX_BLOCK_MINUTES = 1440;

/** The nearest quarter hour of local time. */
export function snapToQuarter(instant: number): number {
  const shifted = instant + 7.5 * MINUTE_MS;
  const minute = Math.floor(localMinute(shifted) / QUARTER) * QUARTER;
  return localInstantAt(localDateOf(shifted), minute);
}

const floorTo = (minutes: number, step: number): number => Math.floor(minutes / step) * step;
const roundTo = (minutes: number, step: number): number => Math.round(minutes / step) * step;

/** The anchor of a new-event drag: the pressed minute (0..1440) floored to 15. */
export function createAnchor(minute: number): number {
  return floorTo(Math.min(1440, Math.max(0, minute)), QUARTER);
}

/** The span of a new-event drag from its anchor to the pointer's minute. */
export function createSpan(anchor: number, pointerMinute: number): [number, number] {
  const n = roundTo(Math.min(1440, Math.max(0, pointerMinute)), QUARTER);
  if (n <= anchor) return [Math.min(n, anchor), anchor + QUARTER];
  return [anchor, Math.max(n, anchor + QUARTER)];
}

/** A click on empty grid: an hour from the minute floored to 30, at most from 23:00. */
export function clickDraft(minute: number): [number, number] {
  const start = Math.min(23 * 60, floorTo(Math.max(0, minute), 30));
  return [start, start + 60];
}

/** The start of the "Event" button's draft: the next half hour after now on today, else 09:00. */
export function buttonDraftStart(date: string, today: string, nowMinute: number): number {
  if (date !== today) return 9 * 60;
  return Math.min(23 * 60, Math.ceil((nowMinute + 1) / 30) * 30);
}

/** Where a task dropped on the grid starts: the minute floored to 15, at most 23:45. */
export function dropStart(minute: number): number {
  return Math.min(LATEST_START, createAnchor(minute));
}

/** The latest start of a moved item: 23:45 of the last visible day. */
export function latestStart(lastDay: string): number {
  return localInstantAt(lastDay, LATEST_START);
}

/** A move: the snapped start (at most the latest), the length kept. */
export function moveSpan(pointer: number, grab: number, length: number, latest: number): [number, number] {
  const start = Math.min(snapToQuarter(pointer - grab), latest);
  return [start, start + length];
}

/** A resize by the bottom edge: at least 15 minutes, at most the longest length. */
export function resizeEnd(start: number, pointer: number, maxMinutes: number): number {
  const end = Math.max(start + QUARTER * MINUTE_MS, snapToQuarter(pointer));
  return Math.min(end, start + maxMinutes * MINUTE_MS);
}

export interface PastMidnight {
  start: number;
  /** The item's end when the resize began. */
  end: number;
  pointer: number;
  pointerMinute: number;
  /** The pressed minute; 1440 when the press was in another day column. */
  grabMinute: number;
  /** Minutes added by holding the pointer at the grid's bottom. */
  overflow: number;
  maxMinutes: number;
}

/**
 * Resizing an item that runs into the next day from its first day's column:
 * moving up pulls the end back into the day, staying keeps it, and each
 * quarter of overflow pushes it further into the next day.
 */
export function pastMidnightEnd(p: PastMidnight): number {
  const r = 1440 + Math.min(0, p.pointerMinute - p.grabMinute) + p.overflow;
  const i = roundTo(r, QUARTER) - 1440;
  if (i < 0) return resizeEnd(p.start, p.pointer, p.maxMinutes);
  if (i === 0) return p.end;
  const end = snapToQuarter(p.end + (i - 7.5) * MINUTE_MS);
  return Math.min(end, Math.max(p.end, p.start + p.maxMinutes * MINUTE_MS));
}

/** The hour drawn beyond each end of the scrolled-to part of the grid when new days first show. */
export const VIEW_MARGIN_MINUTES = 60;

/**
 * The minutes of a day the scroll area shows, widened to whole hours and by
 * the margin; null while the area has no height (then every item counts as
 * shown). `bodyHeight` is the area's height less the sticky head's.
 */
export function minutesInView(scrollTop: number, bodyHeight: number, hourPx: number): [number, number] | null {
  if (bodyHeight <= 0 || hourPx <= 0) return null;
  const from = Math.floor(scrollTop / hourPx) * 60 - VIEW_MARGIN_MINUTES;
  const to = Math.ceil((scrollTop + bodyHeight) / hourPx) * 60 + VIEW_MARGIN_MINUTES;
  return [Math.max(0, from), Math.min(1440, to)];
}

/** Whether a span of minutes meets the shown minutes (a null view shows everything). */
export function spanInView(top: number, bottom: number, view: readonly [number, number] | null): boolean {
  return view === null || (bottom >= view[0] && top <= view[1]);
}
