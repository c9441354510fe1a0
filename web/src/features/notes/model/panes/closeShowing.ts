// Closing the panes that show notes about to be deleted, and the undo step
// that brings them back: the earlier layout only while nothing else changed
// the panes since (else the later changes would be lost), otherwise a visit
// to the first note a pane showed.
import type { PaneStore } from "./store";
import { panesInOrder } from "./tree";

export interface ClosedPanes {
  /** The first of the notes a pane showed, in reading order; null when none did. */
  shown: string | null;
  undo(): void;
}

export function closePanesShowing(store: PaneStore, noteIds: readonly string[], pageShown: () => boolean, goTo: (noteId: string) => void): ClosedPanes {
  const before = store.get();
  const going = new Set(noteIds);
  const shown = panesInOrder(before.root)
    .map((pane) => before.panes[pane]?.noteId ?? null)
    .find((noteId): noteId is string => noteId !== null && going.has(noteId)) ?? null;
  for (const id of noteIds) store.closeNote(id);
  const after = store.get();
  return {
    shown,
    undo() {
      if (shown === null) return;
      if (pageShown() && store.get() === after) store.restore(before);
      else goTo(shown);
    },
  };
}
