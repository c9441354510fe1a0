// The timeline's day axis and its drags: the range of days shown, where a
// date sits, each task's span, and the dates a drag writes.
import { addDays, daysBetween, localDateOf, weekdayOf } from "../../../lib/dates/calendar";
import type { Task } from "../../tasks";
import type { Zoom } from "./prefs";

export const DAY_WIDTH: Record<Zoom, number> = { weeks: 56, month: 24, quarter: 9 };
export const LEAST_DAYS: Record<Zoom, number> = { weeks: 14, month: 35, quarter: 91 };
export const ZOOM_LABELS: Record<Zoom, string> = { weeks: "2 weeks", month: "Month", quarter: "Quarter" };
export const REACH_DAYS = 366;
/** The label column, and below `NARROW_BELOW` px of timeline its narrow width. */
export const LABEL_WIDTH = 160;
export const NARROW_LABEL_WIDTH = 112;
export const NARROW_BELOW = 640;
/** On a narrow timeline the days shrink so that about this many fit beside the labels. */
export const NARROW_DAYS: Record<Zoom, number> = { weeks: 14, month: 31, quarter: 91 };
/** A bar shows its title only when wider than this. */
export const TITLE_MIN_WIDTH = 60;

export interface TimelineLayout {
  label: number;
  dayWidth: number;
}

/**
 * The label column and day width for a timeline `width` px wide (0 while not
 * yet measured, which lays it out wide). A narrow one keeps a shorter label
 * column and shrinks the days, never below 2 px nor above the zoom's width.
 */
export function timelineLayout(zoom: Zoom, width: number): TimelineLayout {
  if (width <= 0 || width >= NARROW_BELOW) return { label: LABEL_WIDTH, dayWidth: DAY_WIDTH[zoom] };
  const dayWidth = Math.max(2, Math.min(DAY_WIDTH[zoom], (width - NARROW_LABEL_WIDTH) / NARROW_DAYS[zoom]));
  return { label: NARROW_LABEL_WIDTH, dayWidth };
}

/** Whether a bar this wide shows its title. */
export function barShowsTitle(barWidth: number): boolean {
  return barWidth > TITLE_MIN_WIDTH;
}

export interface DayRange {
  start: string;
  /** Number of days shown. */
  days: number;
}

/**
 * From 7 days before today to the zoom's least days after it, widened to
 * 7 days beyond any date up to a year away, started on the week start, and
 * long enough to fill the visible days.
 */
export function timelineRange(today: string, zoom: Zoom, dates: readonly string[], weekStart: number, visibleDays = 0): DayRange {
  let start = addDays(today, -7);
  let end = addDays(today, LEAST_DAYS[zoom]);
  for (const d of dates) {
    if (Math.abs(daysBetween(today, d)) > REACH_DAYS) continue;
    if (d < start) start = addDays(d, -7);
    if (d > end) end = addDays(d, 7);
  }
  start = addDays(start, -((weekdayOf(start) - weekStart + 7) % 7));
  const days = Math.max(daysBetween(start, end) + 1, visibleDays);
  return { start, days };
}

export type Span =
  | { kind: "bar"; from: string; to: string; implied: boolean }
  | { kind: "dot"; date: string; hollow: boolean }
  | { kind: "none" };

/** A task's span on the axis. */
export function taskSpan(task: Pick<Task, "start" | "due" | "createdAt">): Span {
  if (task.start !== null && task.due !== null) return task.start <= task.due ? { kind: "bar", from: task.start, to: task.due, implied: false } : { kind: "bar", from: task.due, to: task.start, implied: false };
  if (task.due !== null) {
    const created = task.createdAt !== null ? localDateOf(task.createdAt) : null;
    if (created !== null && created < task.due) return { kind: "bar", from: created, to: task.due, implied: true };
    return { kind: "dot", date: task.due, hollow: false };
  }
  if (task.start !== null) return { kind: "dot", date: task.start, hollow: true };
  return { kind: "none" };
}

export type DragPart = "start" | "end" | "bar";

/** Whole days from a pointer's movement; under half a day is none. */
export function dragDays(dx: number, dayWidth: number): number {
  const days = Math.round(dx / dayWidth);
  return Object.is(days, -0) ? 0 : days;
}

/**
 * The date fields a drag writes; empty when nothing changes. Each handle
 * moves the end of the drawn bar it sits on: for a start after its due the
 * earlier end is the due date, so the start handle moves that, never past
 * the other end.
 */
export function dragFields(task: Pick<Task, "start" | "due" | "createdAt">, part: DragPart, days: number): Record<string, string> {
  if (days === 0) return {};
  const span = taskSpan(task);
  if (span.kind === "none") return {};
  if (span.kind === "dot") return task.due !== null ? { due: addDays(task.due, days) } : { start: addDays(span.date, days) };
  const inverted = task.start !== null && task.due !== null && task.start > task.due;
  const fromField = inverted ? "due" : "start";
  const toField = inverted ? "start" : "due";
  if (part === "start") {
    const next = addDays(span.from, days);
    return { [fromField]: next > span.to ? span.to : next };
  }
  if (part === "end") {
    const next = addDays(span.to, days);
    return { [toField]: next < span.from ? span.from : next };
  }
  return { [fromField]: addDays(span.from, days), [toField]: addDays(span.to, days) };
}

/** A date's x: its day offset from the range start times the day width. */
export function dayX(range: DayRange, date: string, dayWidth: number): number {
  return daysBetween(range.start, date) * dayWidth;
}

export interface AxisMark {
  /** Day offset from the range start. */
  day: number;
  label: string;
}

const monthYear = new Intl.DateTimeFormat(undefined, { month: "long", year: "numeric", timeZone: "UTC" });
const monthDay = new Intl.DateTimeFormat(undefined, { month: "short", day: "numeric", timeZone: "UTC" });
const utc = (date: string) => new Date(`${date}T00:00:00Z`);

/** The header's month names (at each month's first day) and week starts. */
export function timelineAxis(range: DayRange, zoom: Zoom, weekStart: number): { months: AxisMark[]; weeks: AxisMark[] } {
  const months: AxisMark[] = [];
  const weeks: AxisMark[] = [];
  for (let day = 0; day < range.days; day++) {
    const date = addDays(range.start, day);
    if (date.endsWith("-01")) months.push({ day, label: monthYear.format(utc(date)) });
    if (weekdayOf(date) === weekStart) weeks.push({ day, label: zoom === "quarter" ? String(Number(date.slice(8))) : monthDay.format(utc(date)) });
  }
  return { months, weeks };
}

/** The scroll offset that puts today a third into the visible days. */
export function todayScroll(range: DayRange, today: string, dayWidth: number, visibleWidth: number): number {
  return Math.max(0, daysBetween(range.start, today) * dayWidth - visibleWidth / 3);
}
