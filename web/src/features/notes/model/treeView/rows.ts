// The notes list as flat rows (open folders expanded), folder paths for
// search results, and the folder choices of the "Move to" menus and the
// note header's folder chooser.
import type { FolderNode, FolderTree } from "../tree";
import type { NoteView } from "../views";

export type TreeRow =
  | { key: string; type: "folder"; id: string; depth: number; node: FolderNode; open: boolean; count: number }
  | { key: string; type: "note"; id: string; depth: number; note: NoteView; parentId: string | null }
  | { key: string; type: "empty"; id: string; depth: number }
  | { key: string; type: "new-folder"; id: string | null; depth: number };

export const MAX_PATH_LEVELS = 8;

/** How many notes the folder holds, counted over its subtree. */
export function subtreeNoteCount(node: FolderNode): number {
  return node.notes.length + node.folders.reduce((sum, f) => sum + subtreeNoteCount(f), 0);
}

/** The shown rows; `newFolderIn` (a folder id, null for the top level) places the new-folder field after that list's folders. */
export function treeRows(tree: FolderTree, collapsed: ReadonlySet<string>, newFolderIn?: string | null): TreeRow[] {
  const rows: TreeRow[] = [];
  const visit = (folders: readonly FolderNode[], notes: readonly NoteView[], depth: number, parentId: string | null) => {
    for (const node of folders) {
      const id = node.folder.id;
      const open = !collapsed.has(id);
      rows.push({ key: `folder:${id}`, type: "folder", id, depth, node, open, count: open ? 0 : subtreeNoteCount(node) });
      if (!open) continue;
      if (node.folders.length === 0 && node.notes.length === 0 && newFolderIn !== id) rows.push({ key: `empty:${id}`, type: "empty", id, depth: depth + 1 });
      else visit(node.folders, node.notes, depth + 1, id);
    }
    if (newFolderIn === parentId) rows.push({ key: "new-folder", type: "new-folder", id: parentId, depth });
    for (const note of notes) rows.push({ key: `note:${note.id}`, type: "note", id: note.id, depth, note, parentId });
  };
  visit(tree.folders, tree.notes, 0, null);
  return rows;
}

/** The folder's ancestors and itself, outermost first (at most eight levels), or [] at the top level. */
export function folderPathNames(tree: FolderTree, folderId: string | null): string[] {
  const names: string[] = [];
  // Each folder names its parent; search results ask this once per row, so no map of the tree is built.
  let at = folderId;
  const seen = new Set<string>();
  while (at !== null && !seen.has(at)) {
    seen.add(at);
    const node = tree.nodes.get(at);
    if (!node) break;
    names.unshift(node.folder.name);
    at = node.folder.parentId;
  }
  return names.slice(-MAX_PATH_LEVELS);
}

export interface FolderChoice {
  id: string;
  name: string;
  depth: number;
}

/** Every folder in tree order with its depth, leaving out the given folders and everything below them. */
export function folderChoices(tree: FolderTree, leaveOut: ReadonlySet<string> = new Set()): FolderChoice[] {
  const out: FolderChoice[] = [];
  const visit = (nodes: readonly FolderNode[]) => {
    for (const node of nodes) {
      if (leaveOut.has(node.folder.id)) continue;
      out.push({ id: node.folder.id, name: node.folder.name, depth: node.depth });
      visit(node.folders);
    }
  };
  visit(tree.folders);
  return out;
}

/**
 * Two spaces per level before a folder's name in a chooser or menu. They are
 * no-break spaces: a select's options and menu labels drop leading ordinary
 * spaces, which would show every folder at the top level.
 */
export function folderIndent(depth: number): string {
  return "\u00a0\u00a0".repeat(Math.max(0, depth));
}

/** "(no folder)" and every folder indented two spaces per level. */
export function folderChooserLabel(choice: FolderChoice | null): string {
  return choice === null ? "(no folder)" : `${folderIndent(choice.depth)}${choice.name}`;
}

/** One choice of the notes folder chooser: "" is the empty choice. */
export interface NotesFolderOption {
  value: string;
  label: string;
}

const EN_SPACE = "\u2002";

/**
 * The empty choice, every folder in tree order indented one en space per
 * level, and a value that names no folder of the tree as "(a deleted folder)".
 */
export function notesFolderOptions(tree: FolderTree, value: string | null, emptyText = "(no folder)"): NotesFolderOption[] {
  const out: NotesFolderOption[] = [{ value: "", label: emptyText }];
  for (const choice of folderChoices(tree)) out.push({ value: choice.id, label: `${EN_SPACE.repeat(choice.depth)}${choice.name}` });
  if (value !== null && value !== "" && !tree.nodes.has(value)) out.push({ value, label: "(a deleted folder)" });
  return out;
}
