// Round tick values for an axis.
import { tickStep } from "d3-array";
import type { ChartFormat } from "./format";

const MAX_TICKS = 100;
const EPSILON = 1e-9;

/**
 * Ticks covering min..max in about `count` round steps (1, 2, 5 or 10 times a
 * power of ten); `integer` keeps the step at 1 or more. The range runs from
 * the step below min to the step above max, so the data never touches the
 * frame's edge without a tick there.
 */
export function niceTicks(min: number, max: number, count: number, integer = false): number[] {
  let lo = Math.min(min, max);
  let hi = Math.max(min, max);
  if (!Number.isFinite(lo) || !Number.isFinite(hi)) {
    lo = 0;
    hi = 1;
  }
  if (lo === hi) {
    if (lo === 0) hi = 1;
    else if (lo > 0) lo = 0;
    else hi = 0;
  }
  let step = tickStep(lo, hi, Math.max(1, count));
  if (integer) step = Math.max(1, step);
  // Fractional steps divide by their inverse (a whole number), which keeps 0.3 from printing as 0.30000000000000004.
  const inverse = step < 1 ? Math.round(1 / step) : 0;
  const at = (i: number) => (inverse ? i / inverse : i * step);
  // A hair of slack: 0.1 × 60 is 6.000000000000001, which must not reach a seventh step.
  const first = Math.floor((inverse ? lo * inverse : lo / step) + EPSILON);
  const last = Math.min(Math.ceil((inverse ? hi * inverse : hi / step) - EPSILON), first + MAX_TICKS - 1);
  const ticks: number[] = [];
  for (let i = first; i <= last; i++) ticks.push(at(i) + 0);
  return ticks;
}

/** Ticks for a format: hours under one hour are ticked in whole minutes. */
export function ticksFor(min: number, max: number, count: number, format: ChartFormat, integer: boolean): number[] {
  if (format === "hours" && max < 1 && min >= 0) return niceTicks(min * 60, max * 60, count, true).map((m) => m / 60);
  return niceTicks(min, max, count, integer);
}

/** How many ticks a plot of this height wants. */
export function wantedTicks(plotHeight: number): number {
  return Math.max(2, Math.min(6, Math.round(plotHeight / 40)));
}
