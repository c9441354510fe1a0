// Where items sit on the grid: overlap columns within a day, the box of a
// span, the lanes of the all-day row, and the pixel box of an item.
import { daysBetween } from "../../../lib/dates/calendar";
import type { CalendarItem } from "./items";

export interface MinuteSpan {
  key: string;
  /** Minutes from the day's start. */
  start: number;
  end: number;
}

export interface ColumnPlace {
  col: number;
  cols: number;
  /** Columns it may take to its right before meeting an overlapping item. */
  span: number;
  /** Minutes until the earliest later-starting neighbour it reaches under; Infinity when none. */
  lead: number;
}

/** Items shorter than this are laid out as this long. */
export const MIN_LAYOUT_MINUTES = 15;

/** Overlap columns of one day: clusters of linked spans, each span in the first free column. */
export function overlapColumns(spans: readonly MinuteSpan[]): Map<string, ColumnPlace> {
  const sorted = spans
    .map((s) => ({ key: s.key, start: s.start, end: Math.max(s.end, s.start + MIN_LAYOUT_MINUTES) }))
    .sort((a, b) => a.start - b.start || b.end - a.end || (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));
  const out = new Map<string, ColumnPlace>();
  let members: { span: MinuteSpan; col: number }[] = [];
  let colEnds: number[] = [];
  let clusterEnd = -Infinity;

  const close = (): void => {
    const cols = colEnds.length;
    // Each column's spans were placed in start order and never overlap, so one
    // binary search finds the first span of a column that ends after a time.
    const byCol: MinuteSpan[][] = Array.from({ length: cols }, () => []);
    for (const m of members) byCol[m.col]!.push(m.span);
    const firstEndingAfter = (list: MinuteSpan[], time: number): MinuteSpan | undefined => {
      let lo = 0;
      let hi = list.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (list[mid]!.end > time) hi = mid;
        else lo = mid + 1;
      }
      return list[lo];
    };
    const overlapIn = (c: number, s: MinuteSpan): MinuteSpan | undefined => {
      const o = firstEndingAfter(byCol[c]!, s.start);
      return o && o.start < s.end ? o : undefined;
    };
    for (const { span: s, col } of members) {
      let span = 1;
      for (let c = col + 1; c < cols && !overlapIn(c, s); c++) span++;
      let lead = Infinity;
      for (let c = col + span; c < cols; c++) {
        const o = overlapIn(c, s);
        if (o) lead = Math.min(lead, o.start - s.start);
      }
      out.set(s.key, { col, cols, span, lead });
    }
    members = [];
    colEnds = [];
    clusterEnd = -Infinity;
  };

  for (const s of sorted) {
    if (members.length > 0 && s.start >= clusterEnd) close();
    let col = colEnds.findIndex((end) => end <= s.start);
    if (col < 0) col = colEnds.push(s.end) - 1;
    else colEnds[col] = s.end;
    members.push({ span: s, col });
    clusterEnd = Math.max(clusterEnd, s.end);
  }
  if (members.length > 0) close();
  return out;
}

export interface ColumnBox {
  /** Fractions of the day column's width. */
  left: number;
  width: number;
  z: number;
}

/** Where a placed span is drawn; one whose neighbours start at least 30 minutes later reaches under them. */
export function columnBox(place: ColumnPlace): ColumnBox {
  const left = place.col / place.cols;
  let width = place.span / place.cols;
  if (place.col + place.span < place.cols && place.lead >= 30) width = Math.min(1 - left, 1.7 * width);
  return { left, width, z: place.col + 1 };
}

export interface LanePlace {
  item: CalendarItem;
  lane: number;
  /** Visible columns it covers, inclusive. */
  first: number;
  last: number;
}

/** Lanes of the all-day row over the visible days. */
export function allDayLanes(items: readonly CalendarItem[], days: readonly string[]): { places: LanePlace[]; lanes: number } {
  if (days.length === 0) return { places: [], lanes: 0 };
  const lastCol = days.length - 1;
  const placed = items
    .filter((i) => i.allDay)
    .map((item) => ({
      item,
      first: Math.max(0, daysBetween(days[0]!, item.startDate)),
      last: Math.min(lastCol, daysBetween(days[0]!, item.endDate) - 1),
    }))
    .filter((p) => p.first <= p.last)
    .sort((a, b) => a.first - b.first || b.last - a.last || (a.item.key < b.item.key ? -1 : a.item.key > b.item.key ? 1 : 0));
  const laneEnds: number[] = [];
  const places: LanePlace[] = [];
  for (const p of placed) {
    let lane = laneEnds.findIndex((end) => end < p.first);
    if (lane < 0) lane = laneEnds.push(p.last) - 1;
    else laneEnds[lane] = p.last;
    places.push({ ...p, lane });
  }
  return { places, lanes: laneEnds.length };
}

export interface ItemBox {
  top: number;
  height: number;
  /** One line: title and start time. */
  compact: boolean;
  /** The title may take two lines. */
  tall: boolean;
}

/** The pixel box of a span of minutes. */
export function itemBox(top: number, bottom: number, hourPx: number): ItemBox {
  const px = (minutes: number): number => (minutes / 60) * hourPx;
  const height = Math.max(px(bottom - top) - 2, 18);
  return { top: px(top) + 1, height, compact: height < 34, tall: height >= 56 };
}

/** Percent with four decimals, never below zero: sums of fractions may come out a hair under. */
const percent = (fraction: number): number => Math.max(0, Math.round(fraction * 1e6) / 1e4);

/**
 * The inset of a box in its day column, which is dayPx tall: top and bottom in
 * pixels, right and left in percent of the column's width. One declaration
 * places the box where top, height, left and a calc() width did, which a new
 * week's thousands of boxes each paid to set and parse.
 */
export function boxInset(box: Pick<ItemBox, "top" | "height">, place: Pick<ColumnBox, "left" | "width">, dayPx: number): string {
  return `${box.top}px ${percent(1 - place.left - place.width)}% ${dayPx - box.top - box.height}px ${percent(place.left)}%`;
}
