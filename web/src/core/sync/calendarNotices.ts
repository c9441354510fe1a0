// "calendar-events" notices from the change-notice socket, handed to whoever
// keeps the Google calendars up to date.

export interface CalendarNotice {
  /** Ids of the calendars whose events changed. */
  calendars: string[];
  /** true when the calendar list itself is stale. */
  list: boolean;
  /** When the service noticed, in ms. */
  at: number;
}

export type CalendarListener = (notice: CalendarNotice) => void;

const listeners = new Set<CalendarListener>();

export function onCalendarNotice(listener: CalendarListener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** A notice read from a socket message; odd fields fall back to empty. */
export function readCalendarNotice(msg: { [key: string]: unknown }): CalendarNotice {
  return {
    calendars: Array.isArray(msg.calendars) ? msg.calendars.filter((c): c is string => typeof c === "string") : [],
    list: msg.list === true,
    at: typeof msg.at === "number" && Number.isFinite(msg.at) ? msg.at : 0,
  };
}

export function announceCalendarNotice(notice: CalendarNotice): void {
  for (const listener of [...listeners]) {
    try {
      listener(notice);
    } catch (error) {
      console.error("Hollyvane: a calendar listener failed", error);
    }
  }
}
