// A list rendered during a drag: the dragged item taken out, and an empty
// slot where it would land.
import type { DragState } from "./useListDrag";

export interface Placeholder {
  readonly placeholder: true;
}

export const PLACEHOLDER: Placeholder = Object.freeze({ placeholder: true });

export function isPlaceholder(item: unknown): item is Placeholder {
  return item === PLACEHOLDER;
}

export function withPlaceholder<T extends { readonly id: string }>(
  items: readonly T[],
  list: string,
  drag: DragState | null,
): Array<T | Placeholder> {
  if (!drag) return [...items];
  const rest: Array<T | Placeholder> = items.filter((item) => item.id !== drag.id);
  if (drag.list === list) rest.splice(Math.min(drag.index, rest.length), 0, PLACEHOLDER);
  return rest;
}
