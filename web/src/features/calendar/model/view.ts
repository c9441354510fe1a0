// Which days the calendar shows and which it fetches, and the device's
// choices of view, panel and phone mode.
import { DEVICE_KEYS, deviceKey, readKey, writeKey } from "../../../core/storage";
import { addDays, weekdayOf } from "../../../lib/dates/calendar";

export type CalendarView = "day" | "week";
export type PhoneMode = "day" | "agenda";

export const AGENDA_DAYS = 14;
/** Windows at least this wide open the panel the first time. */
export const PANEL_OPEN_WIDTH = 1280;

export function readView(): CalendarView {
  return readKey(deviceKey(DEVICE_KEYS.calendarView)) === "day" ? "day" : "week";
}

export function saveView(view: CalendarView): void {
  writeKey(deviceKey(DEVICE_KEYS.calendarView), view);
}

export function readPhoneMode(): PhoneMode {
  return readKey(deviceKey(DEVICE_KEYS.calendarPhone)) === "agenda" ? "agenda" : "day";
}

export function savePhoneMode(mode: PhoneMode): void {
  writeKey(deviceKey(DEVICE_KEYS.calendarPhone), mode);
}

export function readPanelOpen(windowWidth: number): boolean {
  const stored = readKey(deviceKey(DEVICE_KEYS.calendarPanel));
  if (stored === "1") return true;
  if (stored === "0") return false;
  return windowWidth >= PANEL_OPEN_WIDTH;
}

export function savePanelOpen(open: boolean): void {
  writeKey(deviceKey(DEVICE_KEYS.calendarPanel), open ? "1" : "0");
}

/** The first day of the week that holds the date; weekStart uses Sunday = 0. */
export function weekStartDate(date: string, weekStart: number): string {
  return addDays(date, -((weekdayOf(date) - weekStart + 7) % 7));
}

export type Layout = "day" | "week" | "agenda";

/** What the page draws: a phone always shows one day or the agenda. */
export function layoutOf(view: CalendarView, phone: boolean, phoneMode: PhoneMode): Layout {
  if (phone) return phoneMode === "agenda" ? "agenda" : "day";
  return view;
}

export function visibleDays(layout: Layout, date: string, weekStart: number): string[] {
  if (layout === "day") return [date];
  const first = layout === "week" ? weekStartDate(date, weekStart) : date;
  const n = layout === "week" ? 7 : AGENDA_DAYS;
  return Array.from({ length: n }, (_, i) => addDays(first, i));
}

/** The Google range fetched: the whole week in day and week view (so paging days needs no fetch), the 14 days of the agenda. */
export function fetchRange(layout: Layout, date: string, weekStart: number): [string, string] {
  if (layout === "agenda") return [date, addDays(date, AGENDA_DAYS - 1)];
  const first = weekStartDate(date, weekStart);
  return [first, addDays(first, 6)];
}

/** How far the previous and next buttons move. */
export function stepDays(layout: Layout): number {
  return layout === "day" ? 1 : 7;
}
