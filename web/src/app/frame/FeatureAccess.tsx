// What a feature low on the ladder reads of one above it, handed in once
// around the pages: the calendars the task pickers and rows show, Home's
// pinning for the note pages, Home's game widgets for ADHD mode's switch, and
// the boards' sprints for the calendar's task panel.
import type { ReactNode } from "react";
import { knownSprints } from "../../features/boards";
import { CalendarSprintsContext, calendarAccess } from "../../features/calendar";
import { gameWidgetsOffer, homePins } from "../../features/home";
import { HomePinsContext } from "../../features/notes";
import { GameWidgetsOfferContext } from "../../features/progress";
import { CalendarAccessContext } from "../../features/tasks";

export function FeatureAccess({ children }: { children: ReactNode }) {
  return (
    <CalendarAccessContext.Provider value={calendarAccess}>
      <HomePinsContext.Provider value={homePins}>
        <GameWidgetsOfferContext.Provider value={gameWidgetsOffer}>
          <CalendarSprintsContext.Provider value={knownSprints}>{children}</CalendarSprintsContext.Provider>
        </GameWidgetsOfferContext.Provider>
      </HomePinsContext.Provider>
    </CalendarAccessContext.Provider>
  );
}
