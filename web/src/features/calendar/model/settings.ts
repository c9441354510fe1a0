// The `calendar` settings group: where blocks go, what happens to a done
// task's event, which calendars the views leave out, and default reminders.
import type { RecordEngine } from "../../../core/data/engine";
import { oneOfField, optionalTextField, settingsSection, type Parser } from "../../../core/data/settings";
import { normalizeReminders, type Reminder } from "../../tasks";

export type DoneTasks = "keep" | "remove";

export interface CalendarSettings {
  /** null follows the primary calendar. */
  defaultCalendarId: string | null;
  doneTasks: DoneTasks;
  hiddenCalendars: string[];
  /** null: each calendar's own defaults. */
  defaultReminders: Reminder[] | null;
}

export const CALENDAR_SETTINGS_ID = "calendar";

export const CALENDAR_SETTINGS_DEFAULTS: CalendarSettings = {
  defaultCalendarId: null,
  doneTasks: "keep",
  hiddenCalendars: [],
  defaultReminders: null,
};

const idList: Parser<string[]> = (v) =>
  Array.isArray(v) && v.every((x) => typeof x === "string") ? [...new Set(v as string[])] : undefined;

const reminderList: Parser<Reminder[] | null> = (v) => (v === null ? null : (normalizeReminders(v) ?? undefined));

export const calendarSettingsSection = settingsSection<CalendarSettings>(CALENDAR_SETTINGS_ID, CALENDAR_SETTINGS_DEFAULTS, {
  defaultCalendarId: ["default_calendar_id", optionalTextField],
  doneTasks: ["done_tasks", oneOfField(["keep", "remove"] as const)],
  hiddenCalendars: ["hidden_calendars", idList],
  defaultReminders: ["default_reminders", reminderList],
});

export function calendarSettings(engine: RecordEngine): CalendarSettings {
  return calendarSettingsSection.get(engine);
}
