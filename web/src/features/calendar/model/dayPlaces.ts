// The laid-out days of the time grid, kept per range of days: going back to
// a week whose items are the same objects (see ItemReuse) lays nothing out.
import { dayLayout, type CalendarItem, type DaySpan } from "./items";
import { overlapColumns, type ColumnPlace } from "./layout";

export interface DayPlaces {
  date: string;
  spans: DaySpan[];
  places: Map<string, ColumnPlace>;
}

/** One day's spans and their overlap columns, made from scratch. */
export function layOutDay(items: readonly CalendarItem[], date: string): DayPlaces {
  const spans = dayLayout(items, date);
  const places = overlapColumns(spans.map((s) => ({ key: s.item.key, start: s.top, end: s.bottom })));
  return { date, spans, places };
}

/** Ranges of days remembered; a week back and forth, and the day views between. */
export const DAY_PLACES_RANGES = 8;

export class DayPlacesCache {
  private ranges = new Map<string, { items: readonly CalendarItem[]; days: DayPlaces[] }>();

  /** The days laid out for these items: the remembered layout when the items are the same objects in the same order. */
  days(items: readonly CalendarItem[], days: readonly string[]): DayPlaces[] {
    const key = days.join(" ");
    const known = this.ranges.get(key);
    this.ranges.delete(key);
    const hit = known !== undefined && known.items.length === items.length && known.items.every((item, i) => item === items[i]);
    const entry = hit ? known : { items, days: days.map((date) => layOutDay(items, date)) };
    this.ranges.set(key, entry);
    for (const oldest of this.ranges.keys()) {
      if (this.ranges.size <= DAY_PLACES_RANGES) break;
      this.ranges.delete(oldest);
    }
    return entry.days;
  }
}
