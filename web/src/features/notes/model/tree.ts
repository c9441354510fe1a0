// The folder tree: folders and notes under their effective parents in
// manual order, and its re-sorted copies for the name and last-edited views.
import { parseStamp } from "../../../core/data/clock";
import { compareNamesNumeric, compareSiblings, compareText } from "./siblingOrder";
import type { FolderView, NoteView } from "./views";

export interface FolderNode {
  folder: FolderView;
  depth: number;
  folders: FolderNode[];
  notes: NoteView[];
}

export interface FolderTree {
  folders: FolderNode[];
  notes: NoteView[];
  nodes: Map<string, FolderNode>;
}

export type TreeSort = "manual" | "name" | "edited";

/**
 * Each folder's parent as shown: its stored parent when that is live and
 * the folder is not on a cycle of stored parents, else the top level (null).
 */
export function effectiveParents(folders: readonly FolderView[]): Map<string, string | null> {
  const byId = new Map(folders.map((f) => [f.id, f]));
  const out = new Map<string, string | null>();
  for (const folder of folders) {
    const parent = folder.parentId !== null && byId.has(folder.parentId) ? folder.parentId : null;
    let cycle = false;
    const seen = new Set<string>();
    for (let at = parent; at !== null; ) {
      if (at === folder.id) {
        cycle = true;
        break;
      }
      if (seen.has(at)) break;
      seen.add(at);
      const up = byId.get(at)!.parentId;
      at = up !== null && byId.has(up) ? up : null;
    }
    out.set(folder.id, cycle ? null : parent);
  }
  return out;
}

export function buildFolderTree(folders: readonly FolderView[], notes: readonly NoteView[]): FolderTree {
  const parents = effectiveParents(folders);
  const nodes = new Map<string, FolderNode>();
  for (const folder of folders) nodes.set(folder.id, { folder, depth: 0, folders: [], notes: [] });
  const tree: FolderTree = { folders: [], notes: [], nodes };
  for (const folder of [...folders].sort((a, b) => compareSiblings(a, a.name, b, b.name))) {
    const parent = parents.get(folder.id)!;
    (parent === null ? tree.folders : nodes.get(parent)!.folders).push(nodes.get(folder.id)!);
  }
  for (const note of [...notes].sort((a, b) => compareSiblings(a, a.title, b, b.title))) {
    const node = note.folderId !== null ? nodes.get(note.folderId) : undefined;
    (node ? node.notes : tree.notes).push(note);
  }
  const setDepth = (list: FolderNode[], depth: number): void => {
    for (const node of list) {
      node.depth = depth;
      setDepth(node.folders, depth + 1);
    }
  };
  setDepth(tree.folders, 0);
  return tree;
}

/** When the note was last edited: moves (order, folder) do not count; body revisions do. */
export function lastEditedAt(note: NoteView): number {
  let latest = note.createdAt;
  for (const [field, stamp] of Object.entries(note.entity.clocks)) {
    if (field === "order" || field === "folder_id") continue;
    const { wall } = parseStamp(stamp);
    if (Number.isFinite(wall) && wall > latest) latest = wall;
  }
  return latest;
}

/** A re-sorted copy of the tree; `manual` gives the tree itself. */
export function sortFolderTree(tree: FolderTree, mode: TreeSort, titleOf: (note: NoteView) => string): FolderTree {
  if (mode === "manual") return tree;
  const folderCompare = (a: FolderNode, b: FolderNode): number =>
    compareNamesNumeric(a.folder.name, b.folder.name) || compareText(a.folder.id, b.folder.id);
  const byTitle = (a: NoteView, b: NoteView): number =>
    compareNamesNumeric(titleOf(a), titleOf(b)) || compareText(a.id, b.id);
  const edited = new Map<NoteView, number>();
  const editedOf = (n: NoteView): number => {
    let at = edited.get(n);
    if (at === undefined) edited.set(n, (at = lastEditedAt(n)));
    return at;
  };
  const noteCompare = mode === "name" ? byTitle : (a: NoteView, b: NoteView) => editedOf(b) - editedOf(a) || byTitle(a, b);
  const nodes = new Map<string, FolderNode>();
  const copy = (list: readonly FolderNode[]): FolderNode[] =>
    [...list].sort(folderCompare).map((node) => {
      const next: FolderNode = { folder: node.folder, depth: node.depth, folders: copy(node.folders), notes: [...node.notes].sort(noteCompare) };
      nodes.set(node.folder.id, next);
      return next;
    });
  return { folders: copy(tree.folders), notes: [...tree.notes].sort(noteCompare), nodes };
}
