// A request to show one folder in the notes list: its ancestors open, its row
// in view and focused. Made from outside the notes page (the import's "Open
// notes"), taken by the list once the folder is in its tree.
import { createStore } from "../../../../lib/store";
import type { FolderTree } from "../tree";

export const folderReveal = createStore<string | null>(null);

/** Asks the notes list to show the folder; the caller then goes to the notes page. */
export function revealNoteFolder(folderId: string): void {
  folderReveal.set(folderId);
}

/** The folder and its ancestors, innermost first; [] when the tree doesn't hold it. */
export function folderAndAncestors(tree: FolderTree, folderId: string): string[] {
  const out: string[] = [];
  const seen = new Set<string>();
  let at: string | null = folderId;
  while (at !== null && !seen.has(at)) {
    const node = tree.nodes.get(at);
    if (!node) break;
    seen.add(at);
    out.push(at);
    at = node.folder.parentId;
  }
  return out;
}
