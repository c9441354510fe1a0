// Which rows of a long notes list are drawn: those in view, some more on
// either side, in steps so that scrolling redraws only now and then. A short
// list is drawn whole.

/** Lists with fewer rows than this are drawn whole. */
export const WINDOW_FROM = 150;
/** Rows drawn beyond each edge of the view. */
export const OVERSCAN = 20;
/** The window's edges move in steps of this many rows. */
export const STEP = 10;

export interface RowWindow {
  start: number;
  end: number;
}

export interface ViewPlace {
  /** How far the scroller is scrolled. */
  scrollTop: number;
  /** The scroller's visible height. */
  viewport: number;
  /** Where the rows start within the scroller's content. */
  rowsTop: number;
  rowHeight: number;
}

/** The rows to draw, [start, end), for `count` rows of one height. */
export function rowWindow(count: number, view: ViewPlace): RowWindow {
  if (count < WINDOW_FROM || !(view.rowHeight > 0)) return { start: 0, end: count };
  const top = (view.scrollTop - view.rowsTop) / view.rowHeight;
  const bottom = (view.scrollTop - view.rowsTop + Math.max(0, view.viewport)) / view.rowHeight;
  const start = Math.max(0, Math.floor((Math.floor(top) - OVERSCAN) / STEP) * STEP);
  const end = Math.min(count, Math.ceil((Math.ceil(bottom) + OVERSCAN) / STEP) * STEP);
  return { start: Math.min(start, count), end: Math.max(end, Math.min(start, count)) };
}

/** The scroll position that puts row `index` in the middle of the view (as near as the top allows). */
export function middleScrollTop(index: number, view: ViewPlace): number {
  const top = view.rowsTop + index * view.rowHeight;
  return Math.max(0, top - (view.viewport - view.rowHeight) / 2);
}

/** The scroll position that brings row `index` into the middle of the view, or null when it is in view. */
export function scrollToRow(index: number, view: ViewPlace): number | null {
  const top = view.rowsTop + index * view.rowHeight;
  if (top >= view.scrollTop && top + view.rowHeight <= view.scrollTop + view.viewport) return null;
  return middleScrollTop(index, view);
}
