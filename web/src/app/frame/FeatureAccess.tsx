// What a feature low on the ladder reads of one above it, handed in once
// around the pages: the calendars the task pickers and rows show.
import type { ReactNode } from "react";
import { calendarAccess } from "../../features/calendar";
import { CalendarAccessContext } from "../../features/tasks";

export function FeatureAccess({ children }: { children: ReactNode }) {
  return <CalendarAccessContext.Provider value={calendarAccess}>{children}</CalendarAccessContext.Provider>;
}
