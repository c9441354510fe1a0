// The page's one pane store, kept for the life of the window so that
// leaving the notes page and coming back restores the layout.
import { useSyncExternalStore } from "react";
import { offerUndo } from "../../../../core/data/undo";
import { readKey, scopedKey, writeKey } from "../../../../core/storage";
import { createStore } from "../../../../lib/store";
import { matchesQuery, PHONE_QUERY } from "../../../../ui/useMediaQuery";
import { createPaneStore, LAYOUT_KEY, type PaneStore } from "../../model/panes/store";
import type { PaneLayout } from "../../model/panes/layout";

let shared: PaneStore | null = null;

export function paneStore(): PaneStore {
  shared ??= createPaneStore({
    storage: { key: () => scopedKey(LAYOUT_KEY), read: (key) => readKey(key), write: (key, value) => void writeKey(key, value) },
    isPhone: () => matchesQuery(PHONE_QUERY),
    offerUndo: (title, undo) => void offerUndo(title, undo),
  });
  return shared;
}

export function usePaneLayout(store: PaneStore): PaneLayout {
  return useSyncExternalStore(store.subscribe, store.get);
}

/** Opens a note in a new pane beside or below the active one; set while the notes page is shown. */
export const workspacePaneOpener = createStore<((noteId: string, where: "right" | "below") => void) | null>(null);

/** The note the address names while the notes page is shown, else null. */
export const routedNote = createStore<string | null>(null);
