// What "default" means for one item's reminders: the `calendar` group's list,
// else its target calendar's own defaults.
import { useEngineRecords } from "../../../../bindings/engineContext";
import { useCalendarDefaults, useTaskCalendars } from "../calendarAccess";
import { projectCalendarOf, resolveCalendar, taskCalendarValue } from "../../model/records/calendarTarget";
import { itemDefaultLabel } from "../../model/records/reminderTexts";
import type { Reminder } from "../../model/records/reminders";
import type { Task } from "../../model/records/task";

export interface ReminderDefault {
  label: string;
  /** What custom starts from: the first of the two lists that is set. */
  fallback: readonly Reminder[] | null;
}

export function useReminderDefault(task: Pick<Task, "calendarId" | "projectId">): ReminderDefault {
  const engine = useEngineRecords();
  const calendars = useTaskCalendars();
  const settings = useCalendarDefaults();
  const id = resolveCalendar(taskCalendarValue(task, projectCalendarOf(engine)), settings.defaultCalendarId, calendars);
  const calendarDefaults = (id === null ? undefined : calendars.find((c) => c.id === id)?.default_reminders) ?? null;
  return {
    label: itemDefaultLabel(settings.defaultReminders, calendarDefaults),
    fallback: settings.defaultReminders ?? calendarDefaults,
  };
}
