// What the Google event editor sends on Save, and what it shows meanwhile.
import { addDays, daysBetween, isCalendarDate } from "../../../lib/dates/calendar";
import { minutesOfDay } from "../../../lib/dates/time";
import { sameReminders, type Reminder } from "../../tasks";
import type { GooglePatch } from "./api";
import { localInstantAt } from "./dayTime";
import type { GoogleEvent } from "./google";
import { offsetDateTime } from "./patchTimes";

export interface GoogleForm {
  summary: string;
  description: string;
  allDay: boolean;
  date: string;
  /** "HH:MM". */
  time: string;
  /** Minutes. */
  duration: number;
  calendarId: string;
  /** Only offered when the event has a `reminders` field. */
  reminders: Reminder[] | null;
}

/** The event's length in whole days when all-day (at least 1), else 1. */
export function allDayLength(event: Pick<GoogleEvent, "all_day" | "start" | "end">): number {
  if (!event.all_day) return 1;
  const start = event.start.slice(0, 10);
  const end = event.end.slice(0, 10);
  return isCalendarDate(start) && isCalendarDate(end) ? Math.max(1, daysBetween(start, end)) : 1;
}

/** The form of an event as the editor opens it. */
export function googleForm(event: GoogleEvent): GoogleForm {
  const start = Date.parse(event.start);
  const end = Date.parse(event.end);
  const timed = !event.all_day && Number.isFinite(start);
  const d = timed ? new Date(start) : null;
  const length = timed && Number.isFinite(end) ? Math.round((end - start) / 60000) : 0;
  return {
    summary: event.summary,
    description: event.description,
    allDay: event.all_day,
    date: d ? `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}` : event.start.slice(0, 10),
    time: d ? `${String(d.getHours()).padStart(2, "0")}:${String(d.getMinutes()).padStart(2, "0")}` : "09:00",
    duration: length >= 15 ? length : 60,
    calendarId: event.calendar_id,
    reminders: event.reminders ?? null,
  };
}

export interface GoogleSave {
  patch: GooglePatch;
  /** The same change in the event's own fields, shown until the reply comes; never the calendar. */
  local: Partial<GoogleEvent>;
}

/** The patch of a Save: every form field, the calendar and reminders only when changed. */
export function googleSavePayload(event: GoogleEvent, form: GoogleForm): GoogleSave {
  let start: string;
  let end: string;
  if (form.allDay) {
    start = form.date;
    end = addDays(form.date, allDayLength(event));
  } else {
    const at = localInstantAt(form.date, minutesOfDay(form.time));
    start = offsetDateTime(at);
    end = offsetDateTime(at + form.duration * 60000);
  }
  const local: Partial<GoogleEvent> = { summary: form.summary, description: form.description, all_day: form.allDay, start, end };
  const patch: GooglePatch = { summary: form.summary, description: form.description, all_day: form.allDay, start, end };
  if (form.calendarId !== event.calendar_id) patch.calendar_id = form.calendarId;
  if ("reminders" in event && !sameReminders(form.reminders, event.reminders ?? null)) {
    patch.reminders = form.reminders;
    local.reminders = form.reminders;
  }
  return { patch, local };
}
