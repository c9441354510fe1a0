// React access to the calendar list, the `calendar` settings group and the
// Google events of a range.
import { useEffect, useMemo, useState, useSyncExternalStore } from "react";
import { useSettings, useSettingsValues } from "../../../bindings/settings";
import { useStore } from "../../../lib/store";
import type { CalendarAccess } from "../../tasks";
import { useColors } from "../../../ui/colors";
import { calendarListCache, paintCalendars, type PaintedCalendar } from "../model/calendarList";
import { GoogleEventsFeed, defaultFeedDeps, type EventsSnapshot, type FeedDeps } from "../model/googleEvents";
import { calendarSettingsSection, type CalendarSettings } from "../model/settings";
import type { GooglePatch } from "../model/api";
import type { GoogleEvent } from "../model/google";

/** The cached Google calendars with their paint; asks for a refresh on mount. */
export function useCalendars(): PaintedCalendar[] {
  const list = useSyncExternalStore(calendarListCache.subscribe, calendarListCache.get, calendarListCache.get);
  const { cvd, colors } = useColors();
  useEffect(() => {
    void calendarListCache.refresh(false);
  }, []);
  return useMemo(() => paintCalendars(list, cvd, colors), [list, cvd, colors]);
}

/** The `calendar` group and a setter that writes only the given settings. */
export function useCalendarSettings(): [CalendarSettings, (values: Partial<CalendarSettings>) => void] {
  return useSettings(calendarSettingsSection);
}

/** The `calendar` group, re-rendering only when the group itself changes. */
export function useCalendarSettingsValues(): CalendarSettings {
  return useSettingsValues(calendarSettingsSection);
}

/** The list and the group's defaults as the task pickers and rows read them. */
export const calendarAccess: CalendarAccess = {
  useCalendars,
  useCalendarDefaults: function useCalendarDefaults() {
    return useCalendarSettings()[0];
  },
};

export interface GoogleEventsView extends EventsSnapshot {
  reload: () => void;
  patch: (event: GoogleEvent, patch: GooglePatch, local: Partial<GoogleEvent>) => Promise<void>;
  remove: (event: GoogleEvent) => Promise<void>;
}

/** The Google events from `from` to `to` (both included), kept fresh while mounted. */
export function useGoogleEvents(from: string, to: string, given?: FeedDeps): GoogleEventsView {
  const [deps] = useState(() => given ?? defaultFeedDeps());
  const feed = useMemo(() => new GoogleEventsFeed(from, to, deps), [from, to, deps]);
  useEffect(() => {
    feed.start();
    return () => feed.stop();
  }, [feed]);
  const snapshot = useStore(feed.store);
  return useMemo(
    () => ({ ...snapshot, reload: feed.reload, patch: feed.patch, remove: feed.remove }),
    [snapshot, feed],
  );
}
