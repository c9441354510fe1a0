// What the task pickers, rows and menus need of the Google calendars: the
// list as the calendar views paint it, and the `calendar` group's default
// calendar and reminders. The calendar feature has both; the app hands its
// hooks in once, around the pages. Without them (a list under test on its
// own) there are no calendars and no defaults.
import { createContext, useContext } from "react";
import type { CalendarRef } from "../model/records/calendarTarget";
import type { Reminder } from "../model/records/reminders";

export interface TaskCalendar extends CalendarRef {
  /** The calendar's own reminders, when Google sent them. */
  default_reminders?: Reminder[];
  /** Fill and edge colours under the user's appearance; dashed when hard to tell apart. */
  paint: { color: string; edge: string; patterned: boolean };
}

export interface CalendarDefaults {
  /** null follows the primary calendar. */
  defaultCalendarId: string | null;
  /** null: each calendar's own defaults. */
  defaultReminders: Reminder[] | null;
  /** "remove" takes done tasks off the calendar. */
  doneTasks?: "keep" | "remove";
}

export interface CalendarAccess {
  /** The calendars, painted; the first reader asks for a fresh list. */
  useCalendars(): readonly TaskCalendar[];
  useCalendarDefaults(): CalendarDefaults;
}

const NO_CALENDARS: readonly TaskCalendar[] = [];
const NO_DEFAULTS: CalendarDefaults = { defaultCalendarId: null, defaultReminders: null };

/**
 * Given once around the pages and never changed: the hooks it holds are
 * called on every render, so another value would change them mid-life.
 */
export const CalendarAccessContext = createContext<CalendarAccess>({
  useCalendars: () => NO_CALENDARS,
  useCalendarDefaults: () => NO_DEFAULTS,
});

export function useTaskCalendars(): readonly TaskCalendar[] {
  return useContext(CalendarAccessContext).useCalendars();
}

export function useCalendarDefaults(): CalendarDefaults {
  return useContext(CalendarAccessContext).useCalendarDefaults();
}
