// Everything the calendar page draws for its visible days: the items, the
// "no time" tasks, the Google events with their state, and what decides
// whether a Google item may be changed.
import { useCallback, useMemo, useState, useSyncExternalStore } from "react";
import { useEngineRecords } from "../../../bindings/engineContext";
import { useFrameEnv, useOnline } from "../../../bindings/env";
import { subscribeSyncState, syncState } from "../../../core/sync/state";
import { addDays, deviceZone } from "../../../lib/dates/calendar";
import { projectCalendarOf, projectTables, type Project, type Task } from "../../tasks";
import type { PaintedCalendar } from "../model/calendarList";
import { buildCalendarItems, ItemReuse, type CalendarItem } from "../model/items";
import type { LockContext } from "../model/lock";
import type { CalendarSettings } from "../model/settings";
import { noTimeTasks, rangeSources, replicaHolds, type RangeSources } from "../model/sources";
import { useCalendars, useCalendarSettings, useGoogleEvents, type GoogleEventsView } from "./useCalendars";

export interface CalendarData {
  items: CalendarItem[];
  sources: RangeSources;
  noTime: Map<string, Task[]>;
  google: GoogleEventsView;
  calendars: PaintedCalendar[];
  settings: CalendarSettings;
  updateSettings: (values: Partial<CalendarSettings>) => void;
  projects: Map<string, Project>;
  lock: LockContext;
  zone: string | null;
  googleStatus: { connected: boolean; needs_reauth: boolean } | null;
}

export function useCalendarData(days: readonly string[], fetchFrom: string, fetchTo: string): CalendarData {
  const engine = useEngineRecords();
  const calendars = useCalendars();
  const [settings, updateSettings] = useCalendarSettings();
  const google = useGoogleEvents(fetchFrom, fetchTo);
  const { me } = useFrameEnv();
  const online = useOnline();
  const subscribeSync = useCallback((listener: () => void) => subscribeSyncState(engine, listener), [engine]);
  const engineOffline = useSyncExternalStore(subscribeSync, () => syncState(engine).status === "offline");
  const zone = useMemo(() => deviceZone(), []);
  const from = days[0]!;
  const to = addDays(days[days.length - 1]!, 1);
  const sources = rangeSources(engine, from, to, zone);
  const projectCalendar = projectCalendarOf(engine);
  const [reuse] = useState(() => new ItemReuse());
  const built = useMemo(
    () =>
      buildCalendarItems({
        ...sources,
        projectCalendar,
        google: google.events,
        isLocal: replicaHolds(engine),
        settings,
        calendars,
        localTz: zone,
        from,
        to,
      }),
    // The engine's records change only together with `sources`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [sources, projectCalendar, google.events, settings, calendars, zone, from, to],
  );
  const items = useMemo(() => reuse.take(built), [built, reuse]);
  const noTime = useMemo(() => noTimeTasks(sources, days, zone), [sources, days, zone]);
  const projects = projectTables(engine).liveById;
  const googleStatus = me ? { connected: me.google.connected, needs_reauth: me.google.needs_reauth } : null;
  const lock: LockContext = useMemo(
    () => ({ calendars, googleConnected: googleStatus?.connected ?? null, online, eventsState: google.state, engineOffline }),
    [calendars, googleStatus?.connected, online, google.state, engineOffline],
  );
  return { items, sources, noTime, google, calendars, settings, updateSettings, projects, lock, zone, googleStatus };
}
