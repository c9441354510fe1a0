// What a feature low on the ladder reads of one above it, handed in once
// around the pages: the calendars the task pickers and rows show, and
// Home's pinning for the note pages.
import type { ReactNode } from "react";
import { calendarAccess } from "../../features/calendar";
import { homePins } from "../../features/home";
import { HomePinsContext } from "../../features/notes";
import { CalendarAccessContext } from "../../features/tasks";

export function FeatureAccess({ children }: { children: ReactNode }) {
  return (
    <CalendarAccessContext.Provider value={calendarAccess}>
      <HomePinsContext.Provider value={homePins}>{children}</HomePinsContext.Provider>
    </CalendarAccessContext.Provider>
  );
}
