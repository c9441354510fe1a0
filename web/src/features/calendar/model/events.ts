// The user's own calendar events: `event` records of the replica.
import type { EngineRecord } from "../../../core/data/record";
import { isCalendarDate, localDateOf } from "../../../lib/dates/calendar";
import { formatHM } from "../../../lib/dates/time";
import { normalizeReminders, type Reminder } from "../../tasks";

export const EVENT_TYPE = "event";

export interface LocalEvent {
  id: string;
  title: string;
  description: string;
  /** An event without a date is never shown. */
  date: string | null;
  /** "HH:MM", or null for an all-day event. */
  time: string | null;
  /** Minutes; null counts as 60 for a timed event. */
  duration: number | null;
  /** The zone `date` and `time` are meant in; null = the device's. */
  tz: string | null;
  /** null follows the default; "none" keeps it off every calendar. */
  calendarId: string | null;
  reminders: Reminder[] | null;
  record: EngineRecord;
}

const EVENT_TIME = /^(\d{1,2}):(\d{2})$/;

/** "H:MM" or "HH:MM" with hours 0..23 and minutes 0..59, as "HH:MM"; anything else is null (all day). */
export function readEventTime(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const m = EVENT_TIME.exec(value);
  if (!m) return null;
  const hours = Number(m[1]);
  const minutes = Number(m[2]);
  return hours <= 23 && minutes <= 59 ? formatHM(hours, minutes) : null;
}

const textOrNull = (v: unknown): string | null => (typeof v === "string" ? v : null);

export function eventFromRecord(record: EngineRecord): LocalEvent {
  const f = record.fields;
  return {
    id: record.id,
    title: typeof f.title === "string" ? f.title : "",
    description: typeof f.description === "string" ? f.description : "",
    date: isCalendarDate(f.date) ? f.date : null,
    time: readEventTime(f.time),
    duration: typeof f.duration === "number" && Number.isFinite(f.duration) ? f.duration : null,
    tz: typeof f.tz === "string" && f.tz !== "" ? f.tz : null,
    calendarId: textOrNull(f.calendar_id),
    reminders: normalizeReminders(f.reminders),
    record,
  };
}

/** The fields of a new event; a null start minute makes it all-day. */
export function newEventFields(
  title: string,
  date: string,
  startMinute: number | null,
  duration: number,
  zone: string | null,
): Record<string, unknown> {
  const allDay = startMinute === null;
  return {
    title: title.trim(),
    description: "",
    date,
    time: allDay ? null : formatHM(Math.floor(startMinute / 60), startMinute % 60),
    duration: allDay ? null : duration,
    tz: zone,
    calendar_id: null,
  };
}

/** The fields of a timed event moved or resized on the grid to [start, end). */
export function eventTimeFields(start: number, end: number, zone: string | null): Record<string, unknown> {
  const d = new Date(start);
  return {
    date: localDateOf(start),
    time: formatHM(d.getHours(), d.getMinutes()),
    duration: Math.max(1, Math.round((end - start) / 60000)),
    tz: zone,
  };
}
