// The cached list of the user's Google calendars: kept for the page's
// lifetime and in the account's `calendars` key, fetched at most once a
// minute unless forced, and marked stale by calendar news.
import { onCalendarNews } from "../../../core/sync/calendarNotices";
import { createStore, type Store } from "../../../lib/store";
import type { ColourVision } from "../../../lib/theme/colour";
import type { ThemeColors } from "../../../lib/theme/compute";
import { seriesStyles } from "../../../lib/theme/projectColours";
import { accountStorage, readJson, type NamedStorage } from "./accountStorage";
import { calendarApi, type CalendarApi } from "./api";
import { readCalendarList, type GoogleCalendar } from "./google";

export const CALENDARS_KEY = "calendars";
/** A fetch younger than this is not repeated unless forced. */
export const CALENDARS_FRESH_MS = 60_000;

export interface CalendarListDeps {
  api: CalendarApi;
  now: () => number;
  /** The account's storage; the list is kept under `calendars`. */
  storage: NamedStorage;
  /** Subscribes to calendar news; returns the unsubscribe. */
  onNews: typeof onCalendarNews;
}

export class CalendarListCache {
  private readonly store: Store<readonly GoogleCalendar[]>;
  private loadedKey: string | null = null;
  private fetchedAt = -Infinity;
  private inFlight: Promise<void> | null = null;
  private watched = 0;
  private newsOff: (() => void) | null = null;

  constructor(private readonly deps: CalendarListDeps) {
    this.store = createStore<readonly GoogleCalendar[]>([]);
  }

  /** The list; the first reader (or a reader of another account) loads the stored copy. */
  get = (): readonly GoogleCalendar[] => {
    this.ensureLoaded();
    return this.store.get();
  };

  subscribe = (listener: () => void): (() => void) => {
    this.ensureLoaded();
    this.watched++;
    const off = this.store.subscribe(listener);
    return () => {
      this.watched--;
      off();
    };
  };

  /** Fetches the list unless it was fetched within the last minute and `force` is false. Failures keep the cache. */
  refresh = (force = false): Promise<void> => {
    this.ensureLoaded();
    if (!force && this.deps.now() - this.fetchedAt < CALENDARS_FRESH_MS) return Promise.resolve();
    if (this.inFlight) return this.inFlight;
    const key = this.loadedKey;
    this.inFlight = this.deps.api
      .calendars()
      .then((list) => {
        if (key !== this.loadedKey) return;
        this.fetchedAt = this.deps.now();
        this.deps.storage.write(CALENDARS_KEY, JSON.stringify(list));
        this.store.set(list);
      })
      .catch(() => undefined)
      .finally(() => {
        this.inFlight = null;
      });
    return this.inFlight;
  };

  private ensureLoaded(): void {
    if (!this.newsOff) {
      this.newsOff = this.deps.onNews((news) => {
        if (!news.list) return;
        this.fetchedAt = -Infinity;
        if (this.watched > 0) void this.refresh(true);
      });
    }
    const key = this.deps.storage.scope();
    if (key === this.loadedKey) return;
    this.loadedKey = key;
    this.fetchedAt = -Infinity;
    const stored = readJson(this.deps.storage, CALENDARS_KEY);
    this.store.set(Array.isArray(stored) ? readCalendarList(stored) : []);
  }

  /** Test support: stops listening to news. */
  dispose(): void {
    this.newsOff?.();
    this.newsOff = null;
  }
}

/** The page's calendar list. Nothing is read or subscribed until first use. */
export const calendarListCache = new CalendarListCache({
  api: calendarApi,
  now: () => Date.now(),
  storage: accountStorage,
  onNews: onCalendarNews,
});

export function refreshCalendars(force = false): Promise<void> {
  return calendarListCache.refresh(force);
}

export interface CalendarPaint {
  /** The calendar's fill colour. */
  color: string;
  /** The colour raised to stand on the panel. */
  edge: string;
  /** Hard to tell from an earlier calendar under the user's colour vision: drawn dashed. */
  patterned: boolean;
}

/** A calendar as the views draw it: `color` is the edge colour. */
export interface PaintedCalendar extends GoogleCalendar {
  color: string;
  paint: CalendarPaint;
}

/** Adds the calendar colour assignment of the current appearance. */
export function paintCalendars(
  calendars: readonly GoogleCalendar[],
  cvd: ColourVision,
  colors: ThemeColors,
): PaintedCalendar[] {
  const styles = seriesStyles(
    calendars.map((c) => ({ id: c.id, colour: c.color })),
    cvd,
    colors,
  );
  return calendars.map((c) => {
    const s = styles.get(c.id)!;
    return { ...c, color: s.edge, paint: { color: s.colour, edge: s.edge, patterned: s.patterned } };
  });
}
