// Keyboard movement through the task rows and board cards on the page. Rows
// are marked `data-task-row`, cards `data-card` inside a `data-card-list`
// column; only items inside `main` that have a layout box count.

const ITEM = "[data-task-row], [data-card]";
const VISIBLE_ITEMS = "main [data-task-row], main [data-card]";

function hasBox(el: Element): boolean {
  return el.getClientRects().length > 0;
}

/** Every row and card inside `main`, laid out or not. */
export function allItems(doc: Document): HTMLElement[] {
  return [...doc.querySelectorAll<HTMLElement>(VISIBLE_ITEMS)];
}

/**
 * The item's place in `allItems`, or -1 when it is not one of them. Counts
 * the items in the subtrees before it, so a row near the top of a long list
 * costs little.
 */
export function itemIndex(item: Element): number {
  if (!item.isConnected || !item.matches(VISIBLE_ITEMS)) return -1;
  let index = 0;
  for (let node: Element | null = item; node; node = node.parentElement) {
    if (node !== item && node.matches(VISIBLE_ITEMS)) index++;
    for (let before = node.previousElementSibling; before; before = before.previousElementSibling) {
      if (before.matches(VISIBLE_ITEMS)) index++;
      index += before.querySelectorAll(VISIBLE_ITEMS).length;
    }
  }
  return index;
}

/** The next `count` items of `allItems` after `item`, found by walking on from it. */
export function itemsAfter(doc: Document, item: Element, count: number): HTMLElement[] {
  const out: HTMLElement[] = [];
  const walker = doc.createTreeWalker(doc, 1 /* NodeFilter.SHOW_ELEMENT */);
  walker.currentNode = item;
  for (let node = walker.nextNode(); node && out.length < count; node = walker.nextNode()) {
    if ((node as Element).matches(VISIBLE_ITEMS)) out.push(node as HTMLElement);
  }
  return out;
}

/**
 * Every row and card inside `main` that has a layout box. This asks each one
 * for its box, which lays out rows a long list skips off screen: keep it for
 * short lists; moving through a list asks only the rows it passes.
 */
export function visibleItems(doc: Document): HTMLElement[] {
  return allItems(doc).filter(hasBox);
}

/** The first item with a layout box from `start`, going `step` at a time; null when none. */
function firstWithBox(items: readonly HTMLElement[], start: number, step: -1 | 1): HTMLElement | null {
  for (let i = start; i >= 0 && i < items.length; i += step) if (hasBox(items[i]!)) return items[i]!;
  return null;
}

/** The laid-out item at a place, or the nearest one after it, else before it. */
export function itemNear(doc: Document, index: number): HTMLElement | null {
  const items = allItems(doc);
  if (items.length === 0) return null;
  const at = Math.min(Math.max(0, index), items.length - 1);
  return firstWithBox(items, at, 1) ?? firstWithBox(items, at, -1);
}

/** The row or card holding the focus, if any. */
export function focusedItem(doc: Document): HTMLElement | null {
  const active = doc.activeElement;
  return active ? (active.closest(ITEM) as HTMLElement | null) : null;
}

/** The task id a row or card stands for. */
export function itemTaskId(item: Element): string | null {
  return item.getAttribute("data-task-row") ?? item.getAttribute("data-card");
}

export function isCard(item: Element): boolean {
  return item.hasAttribute("data-card");
}

export function focusItem(item: HTMLElement): void {
  item.focus({ preventScroll: true });
  item.scrollIntoView?.({ block: "nearest", inline: "nearest" });
}

/**
 * The item one step up (−1) or down (+1) from the focused one, clamped at the
 * ends; on a card, within its column. Without a focused item, the first item,
 * except that arrow keys give nothing on a page without a `data-keys-list`.
 * Only the items passed on the way are asked for their layout box.
 */
export function stepTarget(doc: Document, from: HTMLElement | null, step: -1 | 1, arrow: boolean): HTMLElement | null {
  let items = allItems(doc);
  if (!from) {
    if (arrow && !doc.querySelector("main [data-keys-list]")) return null;
    return firstWithBox(items, 0, 1);
  }
  if (isCard(from)) {
    const column = from.closest("[data-card-list]");
    items = items.filter((i) => isCard(i) && i.closest("[data-card-list]") === column);
  }
  const at = items.indexOf(from);
  if (at < 0) return firstWithBox(items, 0, 1);
  const back: -1 | 1 = step === 1 ? -1 : 1;
  return firstWithBox(items, at + step, step) ?? (hasBox(from) ? from : firstWithBox(items, at, back));
}

interface Point {
  x: number;
  y: number;
}

/** A card's reference point: its horizontal centre, and its top plus the smaller of half its height and 20 px. */
function referencePoint(el: Element): Point {
  const r = el.getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + Math.min(r.height / 2, 20) };
}

/** The card in the nearest column to the left (−1) or right (+1), the vertically closest one there. */
export function neighbourCard(doc: Document, card: HTMLElement, direction: -1 | 1): HTMLElement | null {
  const from = referencePoint(card);
  const column = card.closest("[data-card-list]");
  const others = visibleItems(doc)
    .filter((i) => isCard(i) && i.closest("[data-card-list]") !== column)
    .map((el) => ({ el, p: referencePoint(el) }))
    .filter(({ p }) => (p.x - from.x) * direction > 4);
  if (others.length === 0) return null;
  const nearest = Math.min(...others.map(({ p }) => Math.abs(p.x - from.x)));
  let best: { el: HTMLElement; dy: number } | null = null;
  for (const { el, p } of others) {
    if (Math.abs(p.x - from.x) > nearest + 8) continue;
    const dy = Math.abs(p.y - from.y);
    if (!best || dy < best.dy) best = { el, dy };
  }
  return best?.el ?? null;
}

/** The first visible search field inside `main`. */
export function pageSearchField(doc: Document): HTMLInputElement | null {
  return [...doc.querySelectorAll<HTMLInputElement>('main input[type="search"]')].find(hasBox) ?? null;
}
