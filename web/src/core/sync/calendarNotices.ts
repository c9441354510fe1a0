// Calendar news: the "calendar-events" messages of the change-notice socket,
// handed to whoever keeps the Google calendars and their events up to date.

export interface CalendarNews {
  /** Ids of the calendars whose events changed. */
  calendars: string[];
  /** true when the calendar list itself is stale. */
  list: boolean;
  /** When the service noticed, in ms. */
  at: number;
}

export type CalendarNewsListener = (news: CalendarNews) => void;

const listeners = new Set<CalendarNewsListener>();

/** Subscribes to calendar news; returns the unsubscribe. */
export function onCalendarNews(listener: CalendarNewsListener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** The news a socket message carries, or null when it is not calendar news. Odd fields fall back. */
export function parseCalendarNews(msg: unknown, now: () => number = Date.now): CalendarNews | null {
  if (typeof msg !== "object" || msg === null) return null;
  const m = msg as { [key: string]: unknown };
  if (m.type !== "calendar-events") return null;
  return {
    calendars: Array.isArray(m.calendars) ? m.calendars.filter((c): c is string => typeof c === "string") : [],
    list: m.list === true,
    at: typeof m.at === "number" && Number.isFinite(m.at) ? m.at : now(),
  };
}

/** Calls every listener; one that throws never keeps the news from the others. */
export function publishCalendarNews(news: CalendarNews): void {
  for (const listener of [...listeners]) {
    try {
      listener(news);
    } catch (error) {
      console.error("Hollyvane: a calendar news listener failed", error);
    }
  }
}
