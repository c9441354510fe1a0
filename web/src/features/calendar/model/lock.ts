// When a Google event cannot be changed from here, and why.
import type { GoogleCalendar } from "./google";
import type { EventsState } from "./googleEvents";
import type { CalendarItem } from "./items";

export interface LockContext {
  calendars: readonly GoogleCalendar[];
  /** The user's Google connection from /me; null when unknown (an offline start). */
  googleConnected: boolean | null;
  /** The browser's own report. */
  online: boolean;
  eventsState: EventsState;
  /** The sync engine reports offline. */
  engineOffline: boolean;
}

/** The reason a Google item is locked (not draggable, editor read-only), or null. Other items are never locked. */
export function lockReason(item: Pick<CalendarItem, "kind" | "google">, ctx: LockContext): string | null {
  const event = item.google;
  if (item.kind !== "google" || !event) return null;
  if (event.own) return "Made in Hollyvane: it becomes editable here once this device has synced it.";
  const calendar = ctx.calendars.find((c) => c.id === event.calendar_id);
  if (calendar && !calendar.writable) return `“${calendar.summary || calendar.id}” is read-only.`;
  if (ctx.googleConnected === false) {
    return "Google Calendar isn’t connected, so its events can’t be changed from here. Connect it in Settings.";
  }
  if (!ctx.online || ctx.eventsState === "offline" || ctx.eventsState === "cached" || ctx.engineOffline) {
    return "Offline: Google events can be changed when you’re back online.";
  }
  return null;
}
