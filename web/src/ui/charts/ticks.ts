// Round tick values for an axis.
import type { ChartFormat } from "./format";

const MAX_TICKS = 100;

function niceStep(raw: number): number {
  const power = 10 ** Math.floor(Math.log10(raw));
  const err = raw / power;
  const factor = err >= Math.sqrt(50) ? 10 : err >= Math.sqrt(10) ? 5 : err >= Math.sqrt(2) ? 2 : 1;
  return factor * power;
}

/** Removes the binary noise of step multiples (0.30000000000000004). */
function clean(value: number, step: number): number {
  const digits = Math.max(0, -Math.floor(Math.log10(step)) + 1);
  return Number(value.toFixed(Math.min(20, digits)));
}

/**
 * Ticks covering min..max in about `count` round steps (1, 2, 5 or 10 times a
 * power of ten); `integer` keeps the step at 1 or more.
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
  let step = niceStep((hi - lo) / Math.max(1, count));
  if (integer) step = Math.max(1, Math.round(step));
  let first = Math.floor(lo / step);
  let last = Math.ceil(hi / step);
  if (last - first > MAX_TICKS) last = first + MAX_TICKS;
  if (first === last) first -= 1;
  const ticks: number[] = [];
  for (let i = first; i <= last; i++) ticks.push(clean(i * step, step));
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
