// What a feature low on the ladder reads of one above it, handed in once
// around the pages: the calendars the task pickers and rows show, Home's
// pinning for the note pages, and Home's game widgets for ADHD mode's switch.
import type { ReactNode } from "react";
import { calendarAccess } from "../../features/calendar";
import { gameWidgetsOffer, homePins } from "../../features/home";
import { HomePinsContext } from "../../features/notes";
import { GameWidgetsOfferContext } from "../../features/progress";
import { CalendarAccessContext } from "../../features/tasks";

export function FeatureAccess({ children }: { children: ReactNode }) {
  return (
    <CalendarAccessContext.Provider value={calendarAccess}>
      <HomePinsContext.Provider value={homePins}>
        <GameWidgetsOfferContext.Provider value={gameWidgetsOffer}>{children}</GameWidgetsOfferContext.Provider>
      </HomePinsContext.Provider>
    </CalendarAccessContext.Provider>
  );
}
