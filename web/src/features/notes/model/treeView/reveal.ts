// A request to show one folder in the notes list: a history state carrying
// `revealFolder`, set by other screens (the import's "Open notes"). The
// notes page takes it once per history entry and the list shows the folder
// once it is in its tree: its ancestors open, its row in the middle of the
// list, focused and highlighted for a moment.
import { createStore } from "../../../../lib/store";
import type { FolderTree } from "../tree";

/** The history state field that asks for a folder. */
export const REVEAL_FOLDER = "revealFolder";
/** The row is scrolled to and focused this long after the request is taken. */
export const REVEAL_SCROLL_MS = 60;
/** The row stays highlighted this long after the request is taken. */
export const REVEAL_HIGHLIGHT_MS = 2400;
/** At most this many ancestors are opened for the folder. */
export const REVEAL_MAX_ANCESTORS = 64;

/** The history state that asks the notes page to show the folder. */
export function revealFolderState(folderId: string): Record<string, unknown> {
  return { [REVEAL_FOLDER]: folderId };
}

/** The folder a history state asks for, if any. */
export function revealFolderOf(state: Record<string, unknown> | null): string | null {
  const folder = state?.[REVEAL_FOLDER];
  return typeof folder === "string" && folder !== "" ? folder : null;
}

/** The folder the page took from the history, until the list has shown it. */
export const folderReveal = createStore<string | null>(null);

/**
 * The folder and the ancestors to open for it, innermost first: at most
 * `REVEAL_MAX_ANCESTORS` above it; [] when the tree doesn't hold it.
 */
export function folderAndAncestors(tree: FolderTree, folderId: string): string[] {
  const out: string[] = [];
  const seen = new Set<string>();
  let at: string | null = folderId;
  while (at !== null && !seen.has(at) && out.length <= REVEAL_MAX_ANCESTORS) {
    const node = tree.nodes.get(at);
    if (!node) break;
    seen.add(at);
    out.push(at);
    at = node.folder.parentId;
  }
  return out;
}
