// Unions of time intervals: sorted once, swept once, so overlapping blocks or
// sessions count each minute only once.

export type Interval = readonly [number, number];

/** The merged, sorted intervals, each clipped to [from, to). */
export function mergeIntervals(list: readonly Interval[], from = -Infinity, to = Infinity): [number, number][] {
  const clipped: [number, number][] = [];
  for (const [s, e] of list) {
    const a = Math.max(s, from);
    const b = Math.min(e, to);
    if (b > a) clipped.push([a, b]);
  }
  clipped.sort((x, y) => x[0] - y[0]);
  const out: [number, number][] = [];
  for (const iv of clipped) {
    const last = out[out.length - 1];
    if (last && iv[0] <= last[1]) last[1] = Math.max(last[1], iv[1]);
    else out.push([iv[0], iv[1]]);
  }
  return out;
}

/** Minutes covered by the union, clipped to [from, to). */
export function unionMinutes(list: readonly Interval[], from = -Infinity, to = Infinity): number {
  let total = 0;
  for (const [a, b] of mergeIntervals(list, from, to)) total += b - a;
  return total / 60000;
}
