// The ranges of days the time grid keeps in the page while other days show.
// Each sits in a slot of its own: the slots keep their order in the page, so
// showing another range never moves a kept one's thousands of boxes.
import type { ReactNode } from "react";

/** The range shown and the two shown before it: a week back and forth, and one more. */
export const KEPT_RANGES = 3;

export interface KeptRange<T> {
  slot: number;
  days: readonly string[];
  today: string;
  /** What the range drew when it last showed. */
  content: T;
  /** Its hidden element, made once while it stays hidden. */
  element: ReactNode;
}

export interface KeptPlan<T> {
  /** The slot of the range to show. */
  slot: number;
  /** The other ranges kept, hidden, least recently shown first. */
  hidden: [string, KeptRange<T>][];
  /** Ranges to forget once the range shows. */
  evicted: string[];
}

/**
 * Where the range with this key shows, given the ranges kept in order of last
 * showing (least recent first), and which of those stay, hidden.
 */
export function keptRangesFor<T>(ranges: ReadonlyMap<string, KeptRange<T>>, key: string, limit: number = KEPT_RANGES): KeptPlan<T> {
  const others = [...ranges].filter(([k]) => k !== key);
  const known = ranges.get(key);
  const over = Math.max(0, others.length - (limit - 1));
  const evicted = others.slice(0, over).map(([k]) => k);
  const hidden = others.slice(over);
  if (known && !hidden.some(([, r]) => r.slot === known.slot)) return { slot: known.slot, hidden, evicted };
  const used = new Set(hidden.map(([, r]) => r.slot));
  let slot = 0;
  while (used.has(slot)) slot++;
  return { slot, hidden, evicted };
}

/** The kept ranges of one grid, least recently shown first. */
export class KeptRanges<T> {
  private ranges = new Map<string, KeptRange<T>>();

  has(key: string): boolean {
    return this.ranges.has(key);
  }

  plan(key: string): KeptPlan<T> {
    return keptRangesFor(this.ranges, key);
  }

  /** Records what the range with this key drew as it showed, as planned. */
  shown(key: string, plan: KeptPlan<T>, range: Omit<KeptRange<T>, "slot" | "element">): void {
    for (const gone of plan.evicted) this.ranges.delete(gone);
    this.ranges.delete(key);
    this.ranges.set(key, { ...range, slot: plan.slot, element: null });
  }
}
