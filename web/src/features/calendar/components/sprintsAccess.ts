// The sprints the task panel's sprint filter knows. Sprints are the boards'
// records, above the calendar: the app hands their reader in.
import { createContext, useContext } from "react";
import type { RecordEngine } from "../../../core/data/engine";
import type { PanelSprint } from "../model/panel";

/** Reads the known sprints; the same list while the sprints are unchanged. */
export type SprintsReader = (engine: RecordEngine) => readonly PanelSprint[];

export const CalendarSprintsContext = createContext<SprintsReader | null>(null);

const NONE: readonly PanelSprint[] = [];

export function useKnownSprints(engine: RecordEngine): readonly PanelSprint[] {
  const read = useContext(CalendarSprintsContext);
  return read ? read(engine) : NONE;
}
