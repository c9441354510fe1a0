// What waits in the trash: every trashed task, project, note and folder,
// with a task folded into its parent when both went with one stamp.
import type { RecordEngine } from "../../../core/data/engine";
import { DELETED_AT, editedAfterDelete, isLive, type EngineRecord, type Fields } from "../../../core/data/record";

export type TrashType = "task" | "project" | "note" | "folder";

export const TRASH_TYPES: readonly TrashType[] = ["task", "project", "note", "folder"];

/** Where the item was: its parent's name and how that parent stands. */
export interface TrashPlace {
  readonly name: string;
  /** live: still there; "same": deleted with it; "trashed": in the trash on its own. */
  readonly state: "live" | "same" | "trashed";
}

export interface TrashItem {
  readonly type: TrashType;
  readonly id: string;
  readonly title: string;
  /** The shared stamp, in milliseconds. */
  readonly deletedAt: number;
  /** A task: its trashed descendants carrying its stamp (what restore and purge take with it). */
  readonly subtasks: number;
  /** A folder: the notes and folders beneath it carrying its stamp. */
  readonly notes: number;
  readonly folders: number;
  readonly place: TrashPlace | null;
  /** Another device changed a field after the record was deleted. */
  readonly editedAfter: boolean;
  readonly record: EngineRecord;
}

const text = (fields: Fields, field: string): string | null => {
  const v = fields[field];
  return typeof v === "string" && v !== "" ? v : null;
};

/** The record's title, else its name, else "Untitled". */
export function trashTitle(record: EngineRecord): string {
  const title = text(record.fields, "title")?.trim() || text(record.fields, "name")?.trim();
  return title || "Untitled";
}

/** The deletion stamp as milliseconds; 0 when it is not a number. */
export function deletedAtOf(record: EngineRecord): number {
  const v = record.fields[DELETED_AT];
  return typeof v === "number" && Number.isFinite(v) ? v : 0;
}

const PARENT_OF: Record<TrashType, { field: string; type: TrashType } | null> = {
  task: { field: "project_id", type: "project" },
  note: { field: "folder_id", type: "folder" },
  folder: { field: "parent_id", type: "folder" },
  project: null,
};

/** Child ids by parent id for one type's link field. */
function childrenBy(records: readonly EngineRecord[], field: string): Map<string, EngineRecord[]> {
  const out = new Map<string, EngineRecord[]>();
  for (const r of records) {
    const parent = text(r.fields, field);
    if (parent === null) continue;
    const list = out.get(parent);
    if (list) list.push(r);
    else out.set(parent, [r]);
  }
  return out;
}

/**
 * The records beneath `root` reached only through records with the same
 * stamp: what a restore or purge of the root takes with it.
 */
function sameStampBelow(root: EngineRecord, children: Map<string, EngineRecord[]>): EngineRecord[] {
  const stamp = root.fields[DELETED_AT];
  const out: EngineRecord[] = [];
  const queue = [root.id];
  const seen = new Set(queue);
  while (queue.length > 0) {
    for (const child of children.get(queue.pop()!) ?? []) {
      if (seen.has(child.id) || child.fields[DELETED_AT] !== stamp) continue;
      seen.add(child.id);
      out.push(child);
      queue.push(child.id);
    }
  }
  return out;
}

/** The trash items, newest deletion first (then by type and id, for a stable order). */
export function trashItems(engine: RecordEngine): TrashItem[] {
  const tasks = engine.all("task");
  const folders = engine.all("folder");
  const notes = engine.all("note");
  const taskChildren = childrenBy(tasks, "parent_id");
  const folderChildren = childrenBy(folders, "parent_id");
  const folderNotes = childrenBy(notes, "folder_id");
  const byType: Record<TrashType, readonly EngineRecord[]> = { task: tasks, project: engine.all("project"), note: notes, folder: folders };

  const placeOf = (type: TrashType, record: EngineRecord): TrashPlace | null => {
    const link = PARENT_OF[type];
    const parentId = link && text(record.fields, link.field);
    const parent = link && parentId ? engine.get(link.type, parentId) : undefined;
    if (!parent) return null;
    const name = trashTitle(parent);
    if (isLive(parent)) return { name, state: "live" };
    return { name, state: parent.fields[DELETED_AT] === record.fields[DELETED_AT] ? "same" : "trashed" };
  };

  const items: TrashItem[] = [];
  for (const type of TRASH_TYPES) {
    for (const record of byType[type]) {
      if (isLive(record)) continue;
      let subtasks = 0;
      let noteCount = 0;
      let folderCount = 0;
      if (type === "task") {
        const parentId = text(record.fields, "parent_id");
        const parent = parentId ? engine.get("task", parentId) : undefined;
        // A cascade shares one stamp: the parent's row stands for this one.
        if (parent && parent.fields[DELETED_AT] === record.fields[DELETED_AT]) continue;
        subtasks = sameStampBelow(record, taskChildren).length;
      } else if (type === "folder") {
        const below = sameStampBelow(record, folderChildren);
        folderCount = below.length;
        const stamp = record.fields[DELETED_AT];
        for (const folder of [record, ...below]) {
          for (const note of folderNotes.get(folder.id) ?? []) if (note.fields[DELETED_AT] === stamp) noteCount++;
        }
      }
      items.push({
        type,
        id: record.id,
        title: trashTitle(record),
        deletedAt: deletedAtOf(record),
        subtasks,
        notes: noteCount,
        folders: folderCount,
        place: placeOf(type, record),
        editedAfter: editedAfterDelete(record),
        record,
      });
    }
  }
  const order = (item: TrashItem) => TRASH_TYPES.indexOf(item.type);
  items.sort((a, b) => b.deletedAt - a.deletedAt || order(a) - order(b) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  return items;
}
