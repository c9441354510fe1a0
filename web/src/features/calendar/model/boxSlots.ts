// Keys for the boxes of one day column that reuse freed ones: an item keeps
// its slot while it stays in the column, and a new item takes the lowest free
// slot. Another week's items so take over the nodes of the last week's boxes
// instead of every box being made anew and the old ones removed.

/** The slot of each key: `prev`'s for keys still there, the lowest free ones, in order, for the rest. */
export function boxSlots(prev: ReadonlyMap<string, number>, keys: readonly string[]): Map<string, number> {
  const next = new Map<string, number>();
  const taken = new Set<number>();
  for (const key of keys) {
    const slot = prev.get(key);
    if (slot === undefined || next.has(key)) continue;
    next.set(key, slot);
    taken.add(slot);
  }
  let free = 0;
  for (const key of keys) {
    if (next.has(key)) continue;
    while (taken.has(free)) free++;
    next.set(key, free);
    taken.add(free);
  }
  return next;
}

/** The slots of each column's keys, from those it handed out last (columns by position). */
export class ColumnSlots {
  private last: Map<string, number>[] = [];

  take(columns: readonly (readonly string[])[]): Map<string, number>[] {
    this.last = columns.map((keys, i) => boxSlots(this.last[i] ?? new Map(), keys));
    return this.last;
  }
}
