// Scrolling while a dragged item nears the edge of a scroll box, and flipping
// between pages of a paged container on phones.
import { EDGE_ZONE, FLIP_COOLDOWN, FLIP_TOLERANCE, MAX_EDGE_STEP, PAGED_SHARE } from "./constants";

/** The step for a pointer d px inside an edge: 18 at the edge, down to 1 at the zone's inner end, 0 outside. */
export function edgeStep(d: number): number {
  if (d >= EDGE_ZONE) return 0;
  return Math.ceil(MAX_EDGE_STEP * (1 - Math.max(0, d) / EDGE_ZONE));
}

export interface Scrollable {
  scrollLeft: number;
  scrollTop: number;
  getBoundingClientRect(): DOMRect | { left: number; top: number; right: number; bottom: number; width: number; height: number };
}

export interface Axes {
  readonly x?: boolean;
  readonly y?: boolean;
}

/** The scroll wanted for a pointer at (x, y): negative towards the start edge. */
export function edgeDelta(el: Scrollable, x: number, y: number, axes: Axes): { dx: number; dy: number } {
  const r = el.getBoundingClientRect();
  let dx = 0;
  let dy = 0;
  if (axes.x && y >= r.top && y <= r.bottom) {
    const left = edgeStep(x - r.left);
    const right = edgeStep(r.right - x);
    dx = left > 0 ? -left : right;
  }
  if (axes.y && x >= r.left && x <= r.right) {
    const top = edgeStep(y - r.top);
    const bottom = edgeStep(r.bottom - y);
    dy = top > 0 ? -top : bottom;
  }
  return { dx, dy };
}

/** Scrolls the element near its edges; tells whether its scroll position changed. */
export function edgeScroll(el: Scrollable, x: number, y: number, axes: Axes): boolean {
  const { dx, dy } = edgeDelta(el, x, y, axes);
  if (dx === 0 && dy === 0) return false;
  const left = el.scrollLeft;
  const top = el.scrollTop;
  if (dx !== 0) el.scrollLeft = left + dx;
  if (dy !== 0) el.scrollTop = top + dy;
  return el.scrollLeft !== left || el.scrollTop !== top;
}

/** Whether the root's first `data-page` is at least 80% of its width. */
export function isPaged(root: Element): boolean {
  const page = root.querySelector("[data-page]");
  if (!page) return false;
  const width = root.getBoundingClientRect().width;
  return width > 0 && page.getBoundingClientRect().width >= PAGED_SHARE * width;
}

/**
 * Flips to the next or previous page when the pointer rests near the root's
 * left or right edge. Returns the end of the new cool-down, or null when it
 * did not flip.
 */
export function pageFlip(root: HTMLElement, x: number, y: number, now: number, cooldownEnd: number): number | null {
  if (now < cooldownEnd) return null;
  const r = root.getBoundingClientRect();
  if (y < r.top || y > r.bottom) return null;
  const direction = x - r.left < EDGE_ZONE ? -1 : r.right - x < EDGE_ZONE ? 1 : 0;
  if (direction === 0) return null;
  const padding = parseFloat(root.ownerDocument.defaultView?.getComputedStyle(root).paddingLeft ?? "") || 0;
  const positions = [...root.querySelectorAll<HTMLElement>("[data-page]")].map((p) => p.offsetLeft - padding);
  const current = root.scrollLeft;
  const target =
    direction > 0
      ? positions.find((p) => p > current + FLIP_TOLERANCE)
      : positions.filter((p) => p < current - FLIP_TOLERANCE).pop();
  if (target === undefined) return null;
  if (typeof root.scrollTo === "function") root.scrollTo({ left: target, behavior: "smooth" });
  else root.scrollLeft = target;
  return now + FLIP_COOLDOWN;
}
