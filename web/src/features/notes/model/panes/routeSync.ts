// Keeping the address and the layout in step: the address always names the
// active pane's note, and a new history entry shows its note in the pane it
// names. Pure decisions; the notes page's hook applies them and remembers
// its own replacements so that they are not handled again (no loop).
import type { PaneLayout } from "./layout";
import type { PaneIntent } from "./store";

export const NOTES_PATH = "/notes";

/** The path of a note in the workspace, its id encoded. */
export function notePath(noteId: string | null): string {
  return noteId === null ? NOTES_PATH : `${NOTES_PATH}/${encodeURIComponent(noteId)}`;
}

export interface RouteEntry {
  /** The note named by the path, or null for `/notes`. */
  noteId: string | null;
  /** The history state: `pane` and intent fields, and whatever else others put there. */
  state: Record<string, unknown> | null;
  key: string;
}

const INTENT_FIELDS = ["focusTitle", "focusBody", "reveal"] as const;

export type EntryPlan =
  | { kind: "none" }
  /** Clear the pane the state names. */
  | { kind: "clear"; pane: string }
  /** Replace the entry, nothing else. */
  | { kind: "replace"; path: string; state: Record<string, unknown> }
  | {
      kind: "show";
      pane: string;
      noteId: string;
      intent: PaneIntent | null;
      /** Leave reading view, as the intent asks for the title or the body. */
      leaveReading: boolean;
      replace: { path: string; state: Record<string, unknown> } | null;
    };

function statePane(layout: PaneLayout, state: Record<string, unknown> | null): string | null {
  const pane = state?.pane;
  return typeof pane === "string" && layout.panes[pane] ? pane : null;
}

/** The intent carried by a history state, if any. */
export function intentOf(state: Record<string, unknown> | null, key: string): PaneIntent | null {
  if (!state) return null;
  const intent: PaneIntent = { key };
  if (state.focusTitle === true) intent.focusTitle = true;
  if (state.focusBody === true) intent.focusBody = true;
  if (typeof state.reveal === "string") intent.reveal = state.reveal;
  return Object.keys(intent).length > 1 ? intent : null;
}

function withoutIntent(state: Record<string, unknown> | null, pane: string): Record<string, unknown> {
  const next: Record<string, unknown> = { ...(state ?? {}) };
  for (const field of INTENT_FIELDS) delete next[field];
  next.pane = pane;
  return next;
}

/** What a new history entry (not one of ours) asks of the layout. */
export function planEntry(layout: PaneLayout, entry: RouteEntry, phone: boolean): EntryPlan {
  if (entry.noteId === null) {
    if (phone) return { kind: "none" };
    const named = statePane(layout, entry.state);
    if (named) return { kind: "clear", pane: named };
    const activeNote = layout.panes[layout.active]?.noteId ?? null;
    return { kind: "replace", path: notePath(activeNote), state: { ...(entry.state ?? {}), pane: layout.active } };
  }
  const noteId = entry.noteId;
  const named = statePane(layout, entry.state);
  const showing = [layout.active, ...layout.recentPanes].find((p) => layout.panes[p]?.noteId === noteId);
  const pane = named ?? showing ?? layout.active;
  const intent = intentOf(entry.state, entry.key);
  const carriedIntent = INTENT_FIELDS.some((f) => entry.state && f in entry.state);
  return {
    kind: "show",
    pane,
    noteId,
    intent,
    leaveReading: Boolean(intent?.focusTitle || intent?.focusBody) && layout.panes[pane]?.mode === "read",
    replace: !named || carriedIntent ? { path: notePath(noteId), state: withoutIntent(entry.state, pane) } : null,
  };
}

/** After a layout change: the replacement that makes the address name the active pane's note, or null. */
export function planAfterChange(layout: PaneLayout, entry: RouteEntry, phone: boolean): { path: string; state: Record<string, unknown> } | null {
  if (phone && entry.noteId === null) return null;
  const activeNote = layout.panes[layout.active]?.noteId ?? null;
  const namesActive = entry.state?.pane === layout.active || (entry.noteId === null && activeNote === null);
  if (entry.noteId === activeNote && namesActive) return null;
  return { path: notePath(activeNote), state: withoutIntent(entry.state, layout.active) };
}
