// Where a drop would land, read purely from the page's markup: lists carry
// `data-<scope>-list`, items `data-<scope>`, and an item belongs to its
// nearest enclosing list only.

export type Axis = "x" | "y";

export interface DropPosition {
  readonly list: string;
  readonly index: number;
}

export function listAttribute(scope: string): string {
  return `data-${scope}-list`;
}

export function itemAttribute(scope: string): string {
  return `data-${scope}`;
}

/** The items that belong to this list itself, not to a list nested in it. */
export function ownItems(list: Element, scope: string): Element[] {
  const listSel = `[${listAttribute(scope)}]`;
  return [...list.querySelectorAll(`[${itemAttribute(scope)}]`)].filter(
    (item) => item.parentElement?.closest(listSel) === list,
  );
}

function listsIn(container: Element, selector: string): Element[] {
  const found = [...container.querySelectorAll(selector)];
  return container.matches(selector) ? [container, ...found] : found;
}

function contains(r: DOMRect, x: number, y: number): boolean {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

/**
 * The list and index under the point, leaving out the dragged item; null when
 * no list lies there. Lists in the extra targets are looked at before the
 * root's. Where lists nest, the innermost one under the point wins.
 */
export function locate(
  root: Element | null,
  targets: readonly Element[],
  scope: string,
  axis: Axis,
  x: number,
  y: number,
  exclude: string | null,
): DropPosition | null {
  const listSel = `[${listAttribute(scope)}]`;
  const lists: Element[] = [];
  for (const container of [...targets, ...(root ? [root] : [])]) {
    for (const list of listsIn(container, listSel)) if (!lists.includes(list)) lists.push(list);
  }
  let hit: Element | null = null;
  for (const list of lists) {
    if (!contains(list.getBoundingClientRect(), x, y)) continue;
    if (!hit) hit = list;
    else if (hit.contains(list)) hit = list;
  }
  if (!hit) return null;
  const itemAttr = itemAttribute(scope);
  let index = 0;
  for (const item of ownItems(hit, scope)) {
    if (item.getAttribute(itemAttr) === exclude) continue;
    const r = item.getBoundingClientRect();
    if (axis === "y" ? y > r.top + r.height / 2 : x > r.left + r.width / 2) index++;
  }
  return { list: hit.getAttribute(listAttribute(scope)) ?? "", index };
}
