// Scrolling the grid while a drag nears its top or bottom edge.
const EDGE_PX = 32;
const EDGE_STEP = 14;
const COARSE_DWELL_MS = 400;

/** Scrolls near the top or bottom edge while dragging; on a coarse pointer only after a short stay. */
export function scrollAtEdge(el: HTMLElement | null, head: HTMLElement | null, y: number, d: { edgeSince: number | null }, coarse: boolean): void {
  if (!el) return;
  const area = el.getBoundingClientRect();
  const top = head?.getBoundingClientRect().bottom ?? area.top;
  const direction = y < top + EDGE_PX && y >= top - EDGE_PX ? -1 : y > area.bottom - EDGE_PX ? 1 : 0;
  if (direction === 0) {
    d.edgeSince = null;
    return;
  }
  const now = performance.now();
  d.edgeSince ??= now;
  if (coarse && now - d.edgeSince < COARSE_DWELL_MS) return;
  el.scrollTop += direction * EDGE_STEP;
}
