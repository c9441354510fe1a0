// Places in lists kept sorted, found by halving: a few comparisons per item
// however long the list, which is what keeps following a change cheap next
// to sorting again.

/** Index of the first element of `list` (from `from` on) not before `item` in `compare` order. */
export function lowerBound<T>(list: readonly T[], item: T, compare: (a: T, b: T) => number, from = 0): number {
  let lo = from;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (compare(list[mid] as T, item) < 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/**
 * A sorted list with sorted newcomers merged in, as a new list: each
 * newcomer goes before the elements it ties with.
 */
export function mergeByHalving<T>(list: readonly T[], newcomers: readonly T[], compare: (a: T, b: T) => number): T[] {
  const out: T[] = [];
  let from = 0;
  for (const item of newcomers) {
    const at = lowerBound(list, item, compare, from);
    for (let i = from; i < at; i++) out.push(list[i] as T);
    out.push(item);
    from = at;
  }
  for (let i = from; i < list.length; i++) out.push(list[i] as T);
  return out;
}
