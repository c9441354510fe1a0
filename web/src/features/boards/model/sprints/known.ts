// The sprints other pages filter by: every live sprint not folded into a
// shared one, as the calendar's task panel reads them.
import type { RecordEngine } from "../../../../core/data/engine";
import type { PanelSprint } from "../../../calendar";
import { cached, versionsOf } from "../../../tasks";
import { SPRINT_TYPE, isOpen, liveSprints } from "./record";

/** The same list while the sprint records are unchanged. */
export function knownSprints(engine: RecordEngine): readonly PanelSprint[] {
  return cached(engine, "knownSprints", versionsOf(engine, SPRINT_TYPE), () =>
    liveSprints(engine)
      .filter((s) => s.mergedInto === null)
      .map((s) => ({ id: s.id, name: s.name, start: s.start, end: s.end, done: !isOpen(s) })),
  );
}
