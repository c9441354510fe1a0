// Moving notes and folders in the tree: where an item is, where it may go,
// and the fewest record writes that put it there.
import type { RecordEngine } from "../../../core/data/engine";
import type { RecordWrite } from "../../../core/data/record";
import { rekey } from "../../../lib/orderKeys";
import { compareSiblings } from "./siblingOrder";
import type { FolderNode, FolderTree } from "./tree";
import type { NoteView } from "./views";

export interface TreeItem {
  type: "note" | "folder";
  id: string;
}

export interface TreePosition {
  parentId: string | null;
  index: number;
}

export interface TreeWrite extends RecordWrite {
  type: "note" | "folder";
}

/** The folders under a folder (null: the top level), or undefined when it is not in the tree. */
export function foldersOf(tree: FolderTree, parentId: string | null): FolderNode[] | undefined {
  return parentId === null ? tree.folders : tree.nodes.get(parentId)?.folders;
}

/** The notes in a folder (null: the top level), or undefined when it is not in the tree. */
export function notesOf(tree: FolderTree, parentId: string | null): NoteView[] | undefined {
  return parentId === null ? tree.notes : tree.nodes.get(parentId)?.notes;
}

function listOf(tree: FolderTree, type: TreeItem["type"], parentId: string | null): readonly { id: string }[] | undefined {
  return type === "folder" ? foldersOf(tree, parentId)?.map((n) => n.folder) : notesOf(tree, parentId);
}

/** Where the item is shown, or null when the tree does not hold it. */
export function locateItem(tree: FolderTree, item: TreeItem): TreePosition | null {
  if (item.type === "folder") {
    const top = tree.folders.findIndex((n) => n.folder.id === item.id);
    if (top >= 0) return { parentId: null, index: top };
    for (const node of tree.nodes.values()) {
      const index = node.folders.findIndex((n) => n.folder.id === item.id);
      if (index >= 0) return { parentId: node.folder.id, index };
    }
    return null;
  }
  const top = tree.notes.findIndex((n) => n.id === item.id);
  if (top >= 0) return { parentId: null, index: top };
  for (const node of tree.nodes.values()) {
    const index = node.notes.findIndex((n) => n.id === item.id);
    if (index >= 0) return { parentId: node.folder.id, index };
  }
  return null;
}

/** The position `distance` places away in the item's own list, or null when that leaves the list. */
export function positionBy(tree: FolderTree, item: TreeItem, distance: number): TreePosition | null {
  const at = locateItem(tree, item);
  if (!at) return null;
  const index = at.index + distance;
  const length = listOf(tree, item.type, at.parentId)!.length;
  return index >= 0 && index < length ? { parentId: at.parentId, index } : null;
}

/** The folder and every folder beneath it, as the tree shows them. */
function subtreeIds(node: FolderNode, out = new Set<string>()): Set<string> {
  out.add(node.folder.id);
  for (const child of node.folders) subtreeIds(child, out);
  return out;
}

interface Keyed {
  id: string;
  order: string;
  name: string;
}

const keyedFolder = (n: FolderNode): Keyed => ({ id: n.folder.id, order: n.folder.order, name: n.folder.name });
const keyedNote = (n: NoteView): Keyed => ({ id: n.id, order: n.order, name: n.title });

/** Whether the list's trailing keyless items are already in sibling order. */
function tailInOrder(list: readonly Keyed[], moved: string | null): boolean {
  let start = list.length;
  while (start > 0 && list[start - 1]!.order === "" && list[start - 1]!.id !== moved) start--;
  for (let i = start + 1; i < list.length; i++) {
    if (compareSiblings(list[i - 1]!, list[i - 1]!.name, list[i]!, list[i]!.name) > 0) return false;
  }
  return true;
}

/**
 * The writes that move the item to the target, or null when nothing would
 * change or the move is not possible (a missing item or folder, a folder
 * into its own subtree). With `rekeyAll` every list of the given (sorted)
 * tree is keyed in the order shown.
 */
export function moveTreeItem(tree: FolderTree, item: TreeItem, target: TreePosition, rekeyAll = false): TreeWrite[] | null {
  const from = locateItem(tree, item);
  if (!from) return null;
  if (target.parentId !== null && !tree.nodes.has(target.parentId)) return null;
  if (item.type === "folder" && target.parentId !== null && subtreeIds(tree.nodes.get(item.id)!).has(target.parentId)) return null;

  const keyedOf = (parentId: string | null): Keyed[] =>
    item.type === "folder" ? foldersOf(tree, parentId)!.map(keyedFolder) : notesOf(tree, parentId)!.map(keyedNote);
  const source = keyedOf(from.parentId);
  const moving = source[from.index]!;
  const targetList = (target.parentId === from.parentId ? source : keyedOf(target.parentId)).filter((k) => k.id !== item.id);
  const index = Math.max(0, Math.min(target.index, targetList.length));
  targetList.splice(index, 0, moving);

  const record = item.type === "folder" ? tree.nodes.get(item.id)!.folder.entity : findNote(tree, item.id)!.entity;
  const parentField = item.type === "folder" ? "parent_id" : "folder_id";
  const stored = record.fields[parentField];
  const storedParent = typeof stored === "string" && stored !== "" ? stored : null;
  if (target.parentId === from.parentId && index === from.index && storedParent === target.parentId) return null;

  // Each list to key, with the ids whose keys are not to be trusted.
  const lists: { type: TreeItem["type"]; items: Keyed[]; moved: string | null }[] = [];
  if (!rekeyAll) lists.push({ type: item.type, items: targetList, moved: item.id });
  else {
    const sourceWithout = source.filter((k) => k.id !== item.id);
    const visit = (type: TreeItem["type"], parentId: string | null): void => {
      if (parentId === target.parentId && type === item.type) lists.push({ type, items: targetList, moved: item.id });
      else if (parentId === from.parentId && type === item.type) lists.push({ type, items: sourceWithout, moved: null });
      else
        lists.push({
          type,
          items: type === "folder" ? foldersOf(tree, parentId)!.map(keyedFolder) : notesOf(tree, parentId)!.map(keyedNote),
          moved: null,
        });
    };
    const parents: (string | null)[] = [null, ...tree.nodes.keys()];
    for (const parentId of parents) visit("folder", parentId);
    for (const parentId of parents) visit("note", parentId);
  }

  const folderWrites: TreeWrite[] = [];
  const noteWrites: TreeWrite[] = [];
  let parentWritten = storedParent === target.parentId;
  for (const list of lists) {
    const keys = rekey(list.items, {
      moved: new Set(list.moved ? [list.moved] : []),
      keylessTail: rekeyAll ? tailInOrder(list.items, list.moved) : true,
    });
    const writes = list.type === "folder" ? folderWrites : noteWrites;
    for (const entry of list.items) {
      const key = keys.get(entry.id);
      if (key === undefined) continue;
      const fields: Record<string, unknown> = { order: key };
      if (entry.id === item.id && list.type === item.type && !parentWritten) {
        fields[parentField] = target.parentId;
        parentWritten = true;
      }
      writes.push({ type: list.type, id: entry.id, fields });
    }
  }
  if (!parentWritten) {
    (item.type === "folder" ? folderWrites : noteWrites).unshift({
      type: item.type,
      id: item.id,
      fields: { [parentField]: target.parentId },
    });
  }
  const writes = [...folderWrites, ...noteWrites];
  return writes.length > 0 ? writes : null;
}

function findNote(tree: FolderTree, id: string): NoteView | undefined {
  const top = tree.notes.find((n) => n.id === id);
  if (top) return top;
  for (const node of tree.nodes.values()) {
    const hit = node.notes.find((n) => n.id === id);
    if (hit) return hit;
  }
  return undefined;
}

/** One write as a single set, several as one batch. */
export function applyTreeWrites(engine: RecordEngine, writes: readonly TreeWrite[]): Promise<void> {
  if (writes.length === 0) return Promise.resolve();
  if (writes.length === 1) return engine.set(writes[0]!.type, writes[0]!.id, writes[0]!.fields);
  return engine.setMany(writes);
}

