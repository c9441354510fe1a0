// The order of a note's task list: open tasks first, each group in task
// order. When only the order of the same tasks changed (one was completed),
// the shown order holds for a moment so the row doesn't jump from under the
// pointer.
export const ORDER_HOLD_MS = 1500;

export interface OrderedTask {
  id: string;
  done: boolean;
}

export function openFirst<T extends OrderedTask>(tasks: readonly T[]): T[] {
  return [...tasks.filter((t) => !t.done), ...tasks.filter((t) => t.done)];
}

/** The ids in the held order when the same tasks only moved, else null. */
export function heldOrder(shown: readonly string[], next: readonly OrderedTask[]): string[] | null {
  if (shown.length !== next.length) return null;
  const ids = new Set(next.map((t) => t.id));
  if (!shown.every((id) => ids.has(id))) return null;
  return shown.every((id, i) => next[i]!.id === id) ? null : [...shown];
}
