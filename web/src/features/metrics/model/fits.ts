// What fits in a number of hours at the learned pace: points, a mix of
// sizes, and how many of one size alone.
import { formatLength } from "../../../lib/dates/time";
import { EFFORT_POINTS } from "../../tasks";
import { SIZE_LETTERS, type SizeLetter, type SizeTimes } from "./sizes";

export interface Mix {
  l: number;
  m: number;
  s: number;
}

/** Large first: 7 points are 2 L + 1 S. */
export function mixOf(points: number): Mix {
  const p = Math.max(0, Math.floor(points));
  const l = Math.floor(p / 3);
  const m = Math.floor((p % 3) / 2);
  return { l, m, s: p - 3 * l - 2 * m };
}

/** "2 L + 1 S", the non-zero counts large first, or "nothing". */
export function mixText(mix: Mix): string {
  const parts = (["l", "m", "s"] as const).filter((k) => mix[k] > 0).map((k) => `${mix[k]} ${k.toUpperCase()}`);
  return parts.length > 0 ? parts.join(" + ") : "nothing";
}

export interface FitsIn {
  points: number;
  mix: Mix;
  only: { size: SizeLetter; count: number; each: string }[];
}

export function fitsIn(hours: number, sizes: SizeTimes): FitsIn {
  const minutes = hours * 60;
  const points = Math.floor(minutes / sizes.minutesPerPoint);
  const only = SIZE_LETTERS.map((size) => {
    const per = sizes.bySize[size].median ?? EFFORT_POINTS[size] * sizes.minutesPerPoint;
    return { size, count: per > 0 ? Math.floor(minutes / per) : 0, each: formatLength(per) };
  });
  return { points, mix: mixOf(points), only };
}

/** The field's first value: the hours per day rounded to the half hour, at least 1. */
export function startingHours(perDay: number): number {
  return Math.max(1, Math.round(perDay * 2) / 2);
}
