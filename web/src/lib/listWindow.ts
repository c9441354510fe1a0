// Which rows of a long list of rows of differing heights are drawn: those in
// view and a margin on either side, plus any row that must stay (the one
// holding the focus). Rows not drawn are stood in for by gaps of their
// height: the measured one, else a guess.

/** Lists with fewer rows than this are drawn whole. */
export const WINDOW_FROM = 150;
/** Pixels drawn beyond each edge of the view. */
export const MARGIN_PX = 800;

export interface ListView {
  /** How far the scroller is scrolled. */
  scrollTop: number;
  /** The scroller's visible height. */
  viewport: number;
  /** Where the list starts within the scroller's content. */
  listTop: number;
}

/** Each row's top within the list, and the list's whole height as the last entry. */
export function rowTops(heights: readonly number[]): number[] {
  const tops = new Array<number>(heights.length + 1);
  tops[0] = 0;
  for (let i = 0; i < heights.length; i++) tops[i + 1] = tops[i]! + heights[i]!;
  return tops;
}

/** The first row whose bottom lies below `y` (the row count when none does). */
function firstEndingBelow(tops: readonly number[], y: number): number {
  let lo = 0;
  let hi = tops.length - 1;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (tops[mid + 1]! > y) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

/** A run of drawn rows, [start, end). */
export interface RowRun {
  start: number;
  end: number;
}

/**
 * The runs of rows to draw, in order and apart, for rows at `tops` (from
 * `rowTops`); `keep` rows are drawn wherever they are.
 */
export function drawnRuns(tops: readonly number[], view: ListView, keep: readonly number[] = [], margin = MARGIN_PX): RowRun[] {
  const count = tops.length - 1;
  if (count <= 0) return [];
  const from = view.scrollTop - view.listTop - margin;
  const to = view.scrollTop - view.listTop + Math.max(0, view.viewport) + margin;
  const start = Math.min(firstEndingBelow(tops, from), count - 1);
  let end = start;
  while (end < count && tops[end]! < to) end++;
  const runs: RowRun[] = [{ start, end: Math.max(end, start + 1) }];
  for (const k of keep) {
    if (k < 0 || k >= count) continue;
    if (!runs.some((r) => k >= r.start && k < r.end)) runs.push({ start: k, end: k + 1 });
  }
  runs.sort((a, b) => a.start - b.start);
  // Runs that touch become one.
  const out: RowRun[] = [];
  for (const r of runs) {
    const last = out[out.length - 1];
    if (last && r.start <= last.end) last.end = Math.max(last.end, r.end);
    else out.push({ ...r });
  }
  return out;
}
