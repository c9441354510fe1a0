// Turning a drop into order-key writes: the dropped item gets a key between
// its new neighbours, so a move is normally one field on one record. Only
// where neighbours share a key or have none do more items take new keys.
import { rekey, type RekeyOptions } from "../orderKeys";

export interface OrderedItem {
  readonly id: string;
  /** The item's order key; "" when it has none. */
  readonly order: string;
}

/**
 * The keys to write so that `id` stands at `index` of the list (counted
 * without the item itself, as a drop reports it). `items` is the target list
 * in its shown order; the item may come from another list.
 */
export function orderForDrop(
  items: readonly OrderedItem[],
  id: string,
  index: number,
  options: Omit<RekeyOptions, "moved"> = {},
): Map<string, string> {
  const rest = items.filter((item) => item.id !== id);
  const moved = items.find((item) => item.id === id) ?? { id, order: "" };
  const at = Math.max(0, Math.min(index, rest.length));
  const next = [...rest.slice(0, at), moved, ...rest.slice(at)];
  return rekey(next, { ...options, moved: new Set([id]) });
}

/** The drop index for moving an item one place up (−1) or down (+1) by keyboard; null at the ends. */
export function stepIndex(items: readonly { readonly id: string }[], id: string, step: -1 | 1): number | null {
  const at = items.findIndex((item) => item.id === id);
  if (at < 0) return null;
  const to = at + step;
  return to < 0 || to >= items.length ? null : to;
}
