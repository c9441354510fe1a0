// Moves in the notes list, one at a time: each computes its writes on the
// state the previous one left. Moves made while the last move's notice is
// still shown join that notice (one undo for all); when every item is back
// where it started, the notice goes away.
import type { RecordEngine } from "../../../../core/data/engine";
import { mergeUndo, offerUndo, recordUndo, type Recording, type ToastHandle } from "../../../../core/data/undo";
import { notesData } from "../data";
import { applyTreeWrites, locateItem, moveTreeItem, positionBy, type TreeItem, type TreePosition } from "../moves";
import { sortFolderTree, type FolderTree, type TreeSort } from "../tree";
import { moveNotice, type MovedItem } from "./notices";

export interface SortAccess {
  get(): TreeSort;
  set(mode: TreeSort): void;
}

interface Shown {
  toast: ToastHandle;
  recording: Recording<unknown>;
  items: TreeItem[];
  starts: Map<string, TreePosition>;
  switchedFrom: TreeSort | null;
}

const itemKey = (item: TreeItem) => `${item.type}:${item.id}`;

/** Whether the target is a real new place for the item (not its own, not inside itself). */
function changesPlace(tree: FolderTree, item: TreeItem, target: TreePosition): boolean {
  const from = locateItem(tree, item);
  if (!from || (from.parentId === target.parentId && from.index === target.index)) return false;
  if (target.parentId !== null && !tree.nodes.has(target.parentId)) return false;
  if (item.type === "folder") {
    const seen = new Set<string>();
    for (let at: string | null = target.parentId; at !== null && !seen.has(at); at = locateItem(tree, { type: "folder", id: at })?.parentId ?? null) {
      if (at === item.id) return false;
      seen.add(at);
    }
  }
  return true;
}

export interface TreeMover {
  /** Moves the item to the target; `keepSort` for "into a folder" moves. Resolves whether anything moved. */
  move(item: TreeItem, target: TreePosition, keepSort: boolean): Promise<boolean>;
  /** One place up (−1) or down (+1) in the shown order of its list. */
  moveBy(item: TreeItem, distance: -1 | 1): Promise<boolean>;
}

export function createTreeMover(engine: RecordEngine, sort: SortAccess): TreeMover {
  let queue: Promise<unknown> = Promise.resolve();
  let shown: Shown | null = null;

  const shownTree = (mode: TreeSort): FolderTree => {
    const data = notesData(engine);
    return sortFolderTree(data.tree, mode, (n) => data.titles.get(n.id) ?? n.title);
  };

  const nameOf = (item: TreeItem): string => {
    const data = notesData(engine);
    if (item.type === "note") return data.titles.get(item.id) ?? data.note(item.id)?.title ?? "";
    return data.tree.nodes.get(item.id)?.folder.name ?? "";
  };

  const parentName = (parentId: string | null): string | null =>
    parentId === null ? null : (notesData(engine).tree.nodes.get(parentId)?.folder.name ?? "");

  const run = async (item: TreeItem, target: TreePosition, keepSort: boolean): Promise<boolean> => {
    const mode = sort.get();
    const resort = mode !== "manual" && !keepSort;
    const tree = resort ? shownTree(mode) : notesData(engine).tree;
    const writes = moveTreeItem(tree, item, target, resort);
    // While sorted, a move can land on the manual order as it is: no writes, but the
    // shown order still changes, so the list switches to manual order all the same.
    if (!writes && !(resort && changesPlace(tree, item, target))) return false;
    const startHere = locateItem(notesData(engine).tree, item);
    const recording = await recordUndo(engine, (view) => applyTreeWrites(view, writes ?? []));
    if (!recording.changed && !resort) return false;
    if (resort) sort.set("manual");

    const joining = shown !== null && shown.toast.isShown() ? shown : null;
    const items = joining ? [...joining.items] : [];
    const starts = new Map(joining?.starts ?? []);
    if (!starts.has(itemKey(item)) && startHere) {
      items.push(item);
      starts.set(itemKey(item), startHere);
    }
    const switchedFrom = joining?.switchedFrom ?? (resort ? mode : null);
    const merged = joining ? mergeUndo(engine, joining.recording, recording) : recording;
    joining?.toast.dismiss();
    shown = null;

    const after = notesData(engine).tree;
    const back = items.every((i) => {
      const start = starts.get(itemKey(i))!;
      const now = locateItem(after, i);
      return now !== null && now.parentId === start.parentId && now.index === start.index;
    });
    if (back && switchedFrom === null) return true;

    const afterShown = shownTree(sort.get());
    const moved: MovedItem[] = items.map((i) => {
      const now = locateItem(afterShown, i);
      const parentId = now?.parentId ?? null;
      return {
        type: i.type,
        name: nameOf(i),
        newParent: parentId !== starts.get(itemKey(i))!.parentId,
        parentName: parentName(parentId),
        position: (now?.index ?? 0) + 1,
      };
    });
    const notice = moveNotice(moved, switchedFrom !== null);
    // The sort comes back at once; the record writes follow in the same turn.
    const undo = () => {
      if (switchedFrom !== null) sort.set(switchedFrom);
      return merged.undo();
    };
    const toast = offerUndo(notice.title, undo, { description: notice.description });
    shown = { toast, recording: merged as Recording<unknown>, items, starts, switchedFrom };
    return true;
  };

  const enqueue = <T>(step: () => Promise<T>): Promise<T> => {
    const next = queue.then(step, step);
    queue = next.catch(() => undefined);
    return next;
  };

  return {
    move: (item, target, keepSort) => enqueue(() => run(item, target, keepSort)),
    moveBy: (item, distance) =>
      enqueue(async () => {
        const mode = sort.get();
        const target = positionBy(shownTree(mode), item, distance);
        return target ? run(item, target, false) : false;
      }),
  };
}
