// Where the cells, month and weekday labels of a day-by-day heatmap go, and
// which of the five heat levels each day takes.
import { addDays, daysBetween, isCalendarDate, splitDate, weekdayOf } from "../../lib/dates/calendar";
import { shortMonth, shortWeekday } from "./xLabels";

/** Room left of the grid for the weekday names, and above it for the months. */
export const HEAT_LEFT = 30;
export const HEAT_TOP = 18;
const CELL_GAP = 2;
const MIN_STEP = 11;
/** Month labels closer than this many columns to the previous one are left out. */
const MONTH_SPACING = 3;
/** Monday, Wednesday and Friday carry their names. */
const NAMED_WEEKDAYS = new Set([1, 3, 5]);

export type HeatLevel = 0 | 1 | 2 | 3 | 4;

export interface HeatDay {
  date: string;
  /** Its index from the first day of the grid. */
  index: number;
  col: number;
  row: number;
  value: number | null;
  level: HeatLevel;
}

export interface HeatmapLayout {
  /** The distance from one cell to the next; cells are this less 2 px. */
  step: number;
  cell: number;
  /** The first day of the first column, and the last day drawn (`end`). */
  first: string;
  last: string;
  days: HeatDay[];
  months: { col: number; text: string }[];
  weekdays: { row: number; text: string }[];
  thresholds: [number, number, number];
  width: number;
  height: number;
}

export interface HeatmapInput {
  values: Readonly<Record<string, number>>;
  end: string;
  weeks: number;
  weekStart: number;
  width: number;
  maxCell: number;
  thresholds?: readonly number[] | undefined;
}

/** A quarter, a half and three quarters of the largest value; 1, 2, 3 when nothing is above 0. */
export function defaultThresholds(values: readonly (number | null)[]): [number, number, number] {
  const largest = Math.max(0, ...values.filter((v): v is number => v !== null && Number.isFinite(v)));
  return largest > 0 ? [largest / 4, largest / 2, (largest * 3) / 4] : [1, 2, 3];
}

/** No value or 0 is level 0; up to the first threshold 1, the second 2, the third 3, above it 4. */
export function heatLevel(value: number | null | undefined, thresholds: readonly number[]): HeatLevel {
  if (value === null || value === undefined || !Number.isFinite(value) || value <= 0) return 0;
  if (value <= thresholds[0]!) return 1;
  if (value <= thresholds[1]!) return 2;
  if (value <= thresholds[2]!) return 3;
  return 4;
}

function valueOf(values: Readonly<Record<string, number>>, date: string): number | null {
  const v = Object.prototype.hasOwnProperty.call(values, date) ? values[date] : undefined;
  return v !== undefined && Number.isFinite(v) ? v : null;
}

export function layoutHeatmap(input: HeatmapInput): HeatmapLayout {
  const weeks = Math.max(1, Math.floor(input.weeks));
  const end = input.end;
  const endColumnStart = addDays(end, -((weekdayOf(end) - input.weekStart + 7) % 7));
  const first = addDays(endColumnStart, -7 * (weeks - 1));
  const count = daysBetween(first, end) + 1;
  const step = Math.max(MIN_STEP, Math.min(input.maxCell + CELL_GAP, Math.floor((input.width - HEAT_LEFT) / weeks)));

  const days: HeatDay[] = [];
  for (let i = 0; i < count; i++) {
    const date = addDays(first, i);
    days.push({ date, index: i, col: Math.floor(i / 7), row: i % 7, value: valueOf(input.values, date), level: 0 });
  }
  const given = input.thresholds;
  const thresholds: [number, number, number] =
    given && given.length >= 3 && given.slice(0, 3).every(Number.isFinite)
      ? [given[0]!, given[1]!, given[2]!]
      : defaultThresholds(days.map((d) => d.value));
  for (const d of days) d.level = heatLevel(d.value, thresholds);

  // A month is named over the column holding its first day; the first column
  // only when it shows most of its month's first week.
  const months: HeatmapLayout["months"] = [];
  let lastCol = -Infinity;
  for (let col = 0; col < weeks; col++) {
    const top = addDays(first, col * 7);
    let named: string | null = null;
    if (col === 0 && splitDate(top).day <= 7) named = top;
    else {
      for (let r = 0; r < 7; r++) {
        const d = addDays(top, r);
        if (splitDate(d).day === 1 && daysBetween(d, end) >= 0) named = d;
      }
    }
    if (named === null || col - lastCol < MONTH_SPACING) continue;
    months.push({ col, text: shortMonth(named) });
    lastCol = col;
  }

  const weekdays: HeatmapLayout["weekdays"] = [];
  for (let row = 0; row < 7; row++) {
    const date = addDays(first, row);
    if (NAMED_WEEKDAYS.has(weekdayOf(date))) weekdays.push({ row, text: shortWeekday(date) });
  }

  return {
    step,
    cell: step - CELL_GAP,
    first,
    last: end,
    days,
    months,
    weekdays,
    thresholds,
    width: HEAT_LEFT + weeks * step,
    height: HEAT_TOP + 7 * step,
  };
}

/** Whether a heatmap can be drawn for this end date. */
export function validEnd(end: string | undefined): end is string {
  return isCalendarDate(end);
}
