// Google calendars and their events as the service hands them over, checked
// before use: odd fields fall back, and the older names of the mirrored
// record's reference are folded into `own`.
import { isHttpError } from "../../../core/api/errors";
import { isColour } from "../../../lib/theme/colour";
import { normalizeReminders, type Reminder } from "../../tasks";

export interface GoogleCalendar {
  id: string;
  /** Display name. */
  summary: string;
  primary: boolean;
  writable: boolean;
  /** "#rrggbb", or absent. */
  color?: string;
  default_reminders?: Reminder[];
}

/** The record the service mirrored into a Google event. */
export interface OwnRef {
  type: string;
  id: string;
}

export interface GoogleEvent {
  id: string;
  calendar_id: string;
  summary: string;
  description: string;
  /** All-day: starts with a local date; timed: a date-time the platform parses. */
  start: string;
  /** All-day: exclusive. */
  end: string;
  all_day: boolean;
  /** One occurrence of a repeating event. */
  recurring: boolean;
  html_link?: string;
  /** Absent when the event uses its calendar's defaults; null is kept apart from absent. */
  reminders?: Reminder[] | null;
  own: OwnRef | null;
}

export interface EventsReply {
  events: GoogleEvent[];
  /** The service's time of its last Google sync. */
  synced_at: unknown;
}

export interface CalendarStatus {
  connected: boolean;
  /** Milliseconds, or null when unknown. */
  lastSyncAt: number | null;
  pending: number;
  lastError: string | null;
}

type Obj = { [key: string]: unknown };

function obj(value: unknown): Obj | null {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Obj) : null;
}

const text = (v: unknown): string => (typeof v === "string" ? v : "");

/** One calendar of the list, or null when it has no id. */
export function readGoogleCalendar(raw: unknown): GoogleCalendar | null {
  const o = obj(raw);
  if (!o || typeof o.id !== "string" || o.id === "") return null;
  const cal: GoogleCalendar = {
    id: o.id,
    summary: text(o.summary),
    primary: o.primary === true,
    writable: o.writable === true,
  };
  if (isColour(o.color)) cal.color = (o.color as string).trim().toLowerCase();
  const reminders = normalizeReminders(o.default_reminders);
  if (reminders) cal.default_reminders = reminders;
  return cal;
}

/** The calendar list: a bare array, or an object holding it under `calendars`. Duplicated ids keep the first. */
export function readCalendarList(raw: unknown): GoogleCalendar[] {
  const list = Array.isArray(raw) ? raw : obj(raw)?.calendars;
  if (!Array.isArray(list)) return [];
  const seen = new Set<string>();
  const out: GoogleCalendar[] = [];
  for (const item of list) {
    const cal = readGoogleCalendar(item);
    if (!cal || seen.has(cal.id)) continue;
    seen.add(cal.id);
    out.push(cal);
  }
  return out;
}

function readOwn(value: unknown): OwnRef | null {
  const o = obj(value);
  return o && typeof o.type === "string" && typeof o.id === "string" ? { type: o.type, id: o.id } : null;
}

/** A Google event as the views use it, or null without an id and a calendar. */
export function normalizeGoogleEvent(raw: unknown): GoogleEvent | null {
  const o = obj(raw);
  if (!o || typeof o.id !== "string" || o.id === "" || typeof o.calendar_id !== "string" || o.calendar_id === "") return null;
  // Older services name the mirrored record `hollyvane` or `plosk`; the first one given counts.
  const ownKey = ["own", "hollyvane", "plosk"].find((k) => o[k] !== undefined && o[k] !== null);
  const event: GoogleEvent = {
    id: o.id,
    calendar_id: o.calendar_id,
    summary: text(o.summary),
    description: text(o.description),
    start: text(o.start),
    end: text(o.end),
    all_day: o.all_day === true,
    recurring: o.recurring === true,
    own: ownKey ? readOwn(o[ownKey]) : null,
  };
  if (typeof o.html_link === "string" && o.html_link !== "") event.html_link = o.html_link;
  if ("reminders" in o && o.reminders !== undefined) event.reminders = o.reminders === null ? null : normalizeReminders(o.reminders);
  return event;
}

export function readEventsReply(raw: unknown): EventsReply {
  const o = obj(raw) ?? {};
  const events: GoogleEvent[] = [];
  if (Array.isArray(o.events)) {
    for (const item of o.events) {
      const event = normalizeGoogleEvent(item);
      if (event) events.push(event);
    }
  }
  return { events, synced_at: o.synced_at ?? null };
}

/** A time in seconds or milliseconds: below 10^12 it is seconds. */
export function readTimeMs(value: unknown): number | null {
  if (typeof value !== "number" || !Number.isFinite(value) || value <= 0) return null;
  return value < 1_000_000_000_000 ? value * 1000 : value;
}

export function readCalendarStatus(raw: unknown): CalendarStatus {
  const o = obj(raw) ?? {};
  const pending = typeof o.pending === "number" && Number.isFinite(o.pending) && o.pending > 0 ? Math.floor(o.pending) : 0;
  return {
    connected: o.connected === true,
    lastSyncAt: readTimeMs(o.last_sync_at),
    pending,
    lastError: typeof o.last_error === "string" && o.last_error !== "" ? o.last_error : null,
  };
}

/** The item key of a Google event. */
export function googleKey(event: Pick<GoogleEvent, "calendar_id" | "id">): string {
  return `google:${event.calendar_id}/${event.id}`;
}

/** An error that means the service or Google cannot be reached now. */
export function isUnreachable(error: unknown): boolean {
  return !isHttpError(error) || error.status === 502 || error.status === 503 || error.status === 504;
}

export function isNotConnected(error: unknown): boolean {
  return isHttpError(error) && error.status === 409 && error.message.startsWith("google_not_connected");
}

/** The reason shown at the end of a failed Google write's message. */
export function googleErrorText(error: unknown): string {
  if (isUnreachable(error)) return "you’re offline.";
  if (!isHttpError(error)) return "you’re offline.";
  if (isNotConnected(error)) return "Google Calendar isn’t connected.";
  if (error.status === 409 && /^(hollyvane|plosk)_owned/.test(error.message)) {
    return "it belongs to Hollyvane; edit the task or event instead.";
  }
  if (error.status === 403) return "the calendar is read-only.";
  if (error.status === 404) return "it no longer exists in Google Calendar.";
  return error.message;
}

/** A link from an event that may be opened: http, https or mailto only. */
export function safeLink(url: unknown): string | null {
  if (typeof url !== "string") return null;
  try {
    const parsed = new URL(url);
    return parsed.protocol === "http:" || parsed.protocol === "https:" || parsed.protocol === "mailto:" ? parsed.href : null;
  } catch {
    return null;
  }
}
