// Stepping through the page's visible task rows and cards in screen order.

const ITEMS = "[data-task-row], [data-card]";

function idOf(el: Element): string | null {
  return el.getAttribute("data-task-row") ?? el.getAttribute("data-card");
}

/** The ids of the task rows and cards shown outside `exclude`, in document order, without repeats. */
export function visibleTaskIds(root: ParentNode, exclude: Element | null): string[] {
  const out: string[] = [];
  for (const el of root.querySelectorAll(ITEMS)) {
    if (exclude?.contains(el)) continue;
    const id = idOf(el);
    if (id && !out.includes(id)) out.push(id);
  }
  return out;
}

/** The id `step` places away from `id`, or null at either end (or when `id` is not shown). */
export function stepFrom(ids: readonly string[], id: string, step: 1 | -1): string | null {
  const at = ids.indexOf(id);
  if (at < 0) return null;
  return ids[at + step] ?? null;
}

/** The row or card of a task outside `exclude`. */
export function taskElement(root: ParentNode, id: string, exclude: Element | null): HTMLElement | null {
  for (const el of root.querySelectorAll<HTMLElement>(ITEMS)) {
    if (!exclude?.contains(el) && idOf(el) === id) return el;
  }
  return null;
}
