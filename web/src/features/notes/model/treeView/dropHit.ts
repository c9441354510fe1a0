// Where an item dragged over the notes list would land: the spot under the
// pointer and the marker that shows it. Worked out on the shown (maybe
// sorted) tree, in the same positions the move queue takes.
import { foldersOf, locateItem, notesOf, type TreeItem, type TreePosition } from "../moves";
import type { FolderNode, FolderTree } from "../tree";
import type { TreeRow } from "./rows";

/** Share of a folder row's height that places before it (and after it, at the bottom). */
export const FOLDER_EDGE = 0.3;
export const HOVER_OPEN_MS = 700;
export const LONG_PRESS_SLOP = 8;
export const CLICK_SWALLOW_MS = 400;
/** A pointer this close above or below a row still counts as over it. */
export const ROW_SLOP = 3;

/** What is under the pointer: a row (with the pointer's height in it, 0..1), the heading, the space below the rows, or nothing. */
export type HitPlace = { kind: "row"; key: string; fraction: number } | { kind: "heading" } | { kind: "below" } | { kind: "none" };

export interface TreeDropSpot {
  target: TreePosition;
  /** "Into" a folder (or the top level): the move keeps the sort. */
  into: boolean;
  /** The row that shows the marker (null: the heading), and where on it. */
  rowKey: string | null;
  marker: "before" | "after" | "into" | "first-inside";
  /** The depth the line marker is indented to. */
  depth: number;
}

function subtreeHas(node: FolderNode | undefined, id: string): boolean {
  if (!node) return false;
  if (node.folder.id === id) return true;
  return node.folders.some((child) => subtreeHas(child, id));
}

/** Whether moving the item into `parentId` would put a folder inside itself. */
function intoOwnSubtree(tree: FolderTree, item: TreeItem, parentId: string | null): boolean {
  return item.type === "folder" && parentId !== null && subtreeHas(tree.nodes.get(item.id), parentId);
}

/** The index of `id` in a list once the dragged item is taken out of it. */
function indexWithout(list: readonly { id: string }[], id: string, dragged: string): number {
  return list.filter((entry) => entry.id !== dragged).findIndex((entry) => entry.id === id);
}

function listLength(tree: FolderTree, item: TreeItem, parentId: string | null): number {
  const list = item.type === "folder" ? foldersOf(tree, parentId)?.map((n) => n.folder) : notesOf(tree, parentId);
  return (list ?? []).filter((entry) => entry.id !== item.id).length;
}

/**
 * The spot for the item at the place, or null. `tree` is the tree as shown,
 * `rows` its rows; the caller asks only while the plain list is shown (not
 * while searching or in the templates view).
 */
export function treeDropHit(tree: FolderTree, rows: readonly TreeRow[], place: HitPlace, item: TreeItem): TreeDropSpot | null {
  const into = (parentId: string | null, rowKey: string | null, depth: number): TreeDropSpot | null => {
    if (parentId !== null && !tree.nodes.has(parentId)) return null;
    if (intoOwnSubtree(tree, item, parentId)) return null;
    return { target: { parentId, index: listLength(tree, item, parentId) }, into: true, rowKey, marker: "into", depth };
  };
  const spot = (() => {
    if (place.kind === "none") return null;
    if (place.kind === "heading") return into(null, null, 0);
    if (place.kind === "below") {
      const last = tree.notes.filter((n) => n.id !== item.id).at(-1);
      if (item.type === "note" && last) {
        return { target: { parentId: null, index: indexWithout(tree.notes, last.id, item.id) + 1 }, into: false, rowKey: `note:${last.id}`, marker: "after", depth: 0 } as TreeDropSpot;
      }
      return into(null, null, 0);
    }
    const row = rows.find((r) => r.key === place.key);
    if (!row || row.type === "empty" || row.type === "new-folder") return null;
    if (row.type === "note") {
      if (item.type === "folder") {
        const parent = row.parentId;
        return into(parent, parent === null ? null : `folder:${parent}`, row.depth);
      }
      if (row.id === item.id) return null;
      const list = notesOf(tree, row.parentId) ?? [];
      const at = indexWithout(list, row.id, item.id);
      const before = place.fraction < 0.5;
      return { target: { parentId: row.parentId, index: before ? at : at + 1 }, into: false, rowKey: row.key, marker: before ? "before" : "after", depth: row.depth } as TreeDropSpot;
    }
    // A folder row.
    if (item.type === "note") return into(row.id, row.key, row.depth);
    if (row.id === item.id || intoOwnSubtree(tree, item, row.id)) return null;
    const parentId = locateItem(tree, { type: "folder", id: row.id })?.parentId ?? null;
    const siblings = (foldersOf(tree, parentId) ?? []).map((n) => n.folder);
    const at = indexWithout(siblings, row.id, item.id);
    if (place.fraction < FOLDER_EDGE) return { target: { parentId, index: at }, into: false, rowKey: row.key, marker: "before", depth: row.depth } as TreeDropSpot;
    if (place.fraction > 1 - FOLDER_EDGE) {
      if (row.open) return { target: { parentId: row.id, index: 0 }, into: false, rowKey: row.key, marker: "first-inside", depth: row.depth + 1 } as TreeDropSpot;
      return { target: { parentId, index: at + 1 }, into: false, rowKey: row.key, marker: "after", depth: row.depth } as TreeDropSpot;
    }
    return into(row.id, row.key, row.depth);
  })();
  if (!spot) return null;
  const now = locateItem(tree, item);
  if (now && now.parentId === spot.target.parentId && now.index === spot.target.index) return null;
  return spot;
}

/** The row key the pointer is over, given the rows' vertical bounds in order; within ROW_SLOP of a row counts. */
export function rowAtY(bounds: readonly { key: string; top: number; bottom: number }[], y: number): { key: string; fraction: number } | null {
  const inside = bounds.find((b) => y >= b.top && y < b.bottom);
  const near = inside ?? bounds.find((b) => y >= b.top - ROW_SLOP && y < b.bottom + ROW_SLOP);
  if (!near) return null;
  const height = near.bottom - near.top;
  const fraction = height > 0 ? Math.min(1, Math.max(0, (y - near.top) / height)) : 0.5;
  return { key: near.key, fraction };
}
