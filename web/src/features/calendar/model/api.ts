// The calendar endpoints of the service. Google is reached only through
// these; the user's own blocks, tasks and events go to Google by sync.
import { apiRequest, segment, type RequestFn } from "../../../core/api/request";
import type { Reminder } from "../../tasks";
import {
  normalizeGoogleEvent,
  readCalendarList,
  readCalendarStatus,
  readEventsReply,
  type CalendarStatus,
  type EventsReply,
  type GoogleCalendar,
  type GoogleEvent,
} from "./google";

/** What a patch may change; only the fields that change are sent. */
export interface GooglePatch {
  summary?: string;
  description?: string;
  all_day?: boolean;
  /** All-day: a local date; timed: a local date-time with the zone's offset. */
  start?: string;
  /** All-day: exclusive. */
  end?: string;
  /** Moves the event to another calendar. */
  calendar_id?: string;
  reminders?: Reminder[] | null;
}

export interface CalendarApi {
  calendars(): Promise<GoogleCalendar[]>;
  /** Both dates included. */
  events(from: string, to: string): Promise<EventsReply>;
  patchEvent(calendarId: string, eventId: string, patch: GooglePatch): Promise<GoogleEvent | null>;
  deleteEvent(calendarId: string, eventId: string): Promise<null>;
  refresh(): Promise<CalendarStatus>;
  status(): Promise<CalendarStatus>;
}

const eventPath = (calendarId: string, eventId: string): string => `/calendar/events/${segment(calendarId)}/${segment(eventId)}`;

export function calendarApiWith(request: RequestFn): CalendarApi {
  return {
    calendars: async () => readCalendarList(await request("GET", "/calendar/calendars")),
    events: async (from, to) =>
      readEventsReply(await request("GET", `/calendar/events?${new URLSearchParams({ from, to }).toString()}`)),
    patchEvent: async (calendarId, eventId, patch) =>
      normalizeGoogleEvent(await request("PATCH", eventPath(calendarId, eventId), patch)),
    deleteEvent: async (calendarId, eventId) => {
      try {
        await request("DELETE", eventPath(calendarId, eventId));
      } catch (error) {
        // The event is gone; a reply that is not JSON says nothing against that.
        if (!(error instanceof SyntaxError)) throw error;
      }
      return null;
    },
    refresh: async () => readCalendarStatus(await request("POST", "/calendar/refresh")),
    status: async () => readCalendarStatus(await request("GET", "/calendar/status")),
  };
}

/** The calendar client over the page's service. */
export const calendarApi: CalendarApi = calendarApiWith(apiRequest);
