// Pinning a note to Home: Home keeps the widgets, so the app hands in how a
// note is told pinned, pinned and unpinned. Without it (a notes page under
// test on its own) no pin is offered.
import { createContext, useContext } from "react";
import type { RecordEngine } from "../../../core/data/engine";

export interface HomePins {
  isPinned(engine: RecordEngine, noteId: string): boolean;
  pin(engine: RecordEngine, noteId: string): Promise<void>;
  unpin(engine: RecordEngine, noteId: string): Promise<void>;
}

export const HomePinsContext = createContext<HomePins | null>(null);

export function useHomePins(): HomePins | null {
  return useContext(HomePinsContext);
}
