// The Calendar section of Settings: where blocks go, the default reminder,
// done tasks' events and the Google sync status.
import type { SettingsContribution } from "../../../settings";
import CalendarSettings from "./CalendarSettings";

export const calendarInSettings: SettingsContribution = {
  section: { id: "calendar", title: "Calendar", blurb: "Timed tasks on your Google calendar.", icon: "calendar", group: "app" },
  rows: [
    { id: "default-calendar", label: "Default calendar", hint: "Where blocks of work go.", keywords: "google calendar default blocks events schedule", fields: { group: "calendar", names: ["defaultCalendarId"] } },
    { id: "default-reminder", label: "Default reminder", hint: "For items without their own.", info: "“Calendar default” uses each Google calendar’s own reminders.", keywords: "reminder alert notification before event", fields: { group: "calendar", names: ["defaultReminders"] } },
    { id: "done-tasks", label: "When a task is done", keywords: "done completed events calendar keep remove", fields: { group: "calendar", names: ["doneTasks"] } },
    { id: "calendar-sync", label: "Google Calendar", keywords: "google calendar sync connect events" },
  ],
  page: CalendarSettings,
};
