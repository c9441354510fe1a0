// Sorting a list that is mostly the same as one sorted before: the items
// already in the old list keep its order, the few new ones are sorted and
// merged in, so a small change costs a pass instead of a full sort.

// Past this many new items a plain sort is as quick.
const MERGE_LIMIT = 64;

/**
 * `items` (distinct) in `compare` order, given `previous` (the same kind of
 * items, sorted by the same `compare`; items are told apart by identity).
 * Returns `previous` itself when it holds exactly the given items; never
 * changes it.
 */
// The members of each list this returned, so the next call needn't gather them again.
const members = new WeakMap<readonly unknown[], ReadonlySet<unknown>>();

export function sortedFrom<T>(previous: readonly T[], items: readonly T[], compare: (a: T, b: T) => number): T[] {
  const before = (members.get(previous) as ReadonlySet<T> | undefined) ?? new Set(previous);
  const fresh: T[] = [];
  for (const item of items) if (!before.has(item)) fresh.push(item);
  if (fresh.length > MERGE_LIMIT || fresh.length * 2 > items.length) return [...items].sort(compare);
  // Every item was there before and as many as before: the same list.
  if (fresh.length === 0 && items.length === previous.length) return previous as T[];
  const now = new Set(items);
  const kept = previous.filter((item) => now.has(item));
  // Duplicates in `items` would be lost by the set test: keep such lists whole.
  if (kept.length + fresh.length !== items.length) return [...items].sort(compare);
  fresh.sort(compare);
  const out: T[] = new Array<T>(items.length);
  let i = 0;
  let j = 0;
  let k = 0;
  while (i < kept.length && j < fresh.length) out[k++] = compare(fresh[j]!, kept[i]!) < 0 ? fresh[j++]! : kept[i++]!;
  while (i < kept.length) out[k++] = kept[i++]!;
  while (j < fresh.length) out[k++] = fresh[j++]!;
  members.set(out, now);
  return out;
}
