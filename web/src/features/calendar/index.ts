// The calendar: Google calendars and the calendar client, the calendar
// items (blocks of tasks, routine slots, local and Google events), the
// `calendar` settings group, and the calendar page. Which calendar a task
// goes to (the target chain) is the tasks' own.
// This index is the feature's only public door: the app and other features
// import from here, never from its folders. The page loads on first use.
export { eventFromRecord, newEventFields, eventTimeFields, readEventTime, EVENT_TYPE, type LocalEvent } from "./model/events";
export {
  googleErrorText,
  googleKey,
  normalizeGoogleEvent,
  readCalendarStatus,
  safeLink,
  type CalendarStatus,
  type GoogleCalendar,
  type GoogleEvent,
  type OwnRef,
} from "./model/google";
export { calendarApi, calendarApiWith, type CalendarApi, type GooglePatch } from "./model/api";
export {
  CALENDAR_SETTINGS_DEFAULTS,
  CALENDAR_SETTINGS_ID,
  calendarSettings,
  calendarSettingsSection,
  type CalendarSettings,
  type DoneTasks,
} from "./model/settings";
export {
  agendaDayCount,
  agendaDays,
  buildCalendarItems,
  dayLayout,
  reminderSourceOf,
  type AgendaDay,
  type AgendaEntry,
  type BuildInput,
  type CalendarItem,
  type DaySpan,
  type ItemKind,
} from "./model/items";
export { calendarListCache, paintCalendars, refreshCalendars, type CalendarPaint, type PaintedCalendar } from "./model/calendarList";
export { type EventsSnapshot, type EventsState } from "./model/googleEvents";
export { calendarAccess, useCalendars, useCalendarSettings, useCalendarSettingsValues, useGoogleEvents, type GoogleEventsView } from "./components/useCalendars";

export { calendarSyncLines, defaultCalendarOptions, type SyncRowState } from "./model/settingsRows";
export { CalendarSyncStatus, DefaultCalendarControl, DefaultReminderControl } from "./components/CalendarSettingsControls";

export { CalendarSprintsContext, type SprintsReader } from "./components/sprintsAccess";
export { type PanelSprint } from "./model/panel";
export const loadCalendarPage = () => import("./pages/CalendarPage");
export { useCalendarData, type CalendarData } from "./components/useCalendarData";
export { dayLabel, timeText } from "./model/labels";
/** The Calendar section of Settings. */
export { calendarInSettings } from "./components/settings/calendarInSettings";
