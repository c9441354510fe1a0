// Trashing a folder with everything in it under one stamp, and bringing
// back exactly what went with it.
import type { RecordEngine } from "../../../core/data/engine";
import type { RecordWrite } from "../../../core/data/record";
import { DELETED_AT } from "../../../core/data/record";
import type { FolderNode, FolderTree } from "./tree";
import { FOLDER_TYPE, NOTE_TYPE } from "./views";

/** Trashes the folder, the folders beneath it and their notes, all with one stamp. */
export function deleteFolder(engine: RecordEngine, tree: FolderTree, folderId: string): Promise<void> {
  const node = tree.nodes.get(folderId);
  if (!node) return Promise.resolve();
  const stamp = engine.now();
  const writes: RecordWrite[] = [];
  const visit = (n: FolderNode): void => {
    writes.push({ type: FOLDER_TYPE, id: n.folder.id, fields: { [DELETED_AT]: stamp } });
    for (const note of n.notes) writes.push({ type: NOTE_TYPE, id: note.id, fields: { [DELETED_AT]: stamp } });
    for (const child of n.folders) visit(child);
  };
  visit(node);
  return engine.setMany(writes);
}

const parentOf = (fields: { readonly [f: string]: unknown }, field: string): string | null => {
  const v = fields[field];
  return typeof v === "string" && v !== "" ? v : null;
};

/**
 * Restores the folder and whatever in its stored subtree went to the trash
 * with it (the same stamp). Items trashed before keep their place in the
 * trash, and so do items elsewhere that happen to carry the same stamp.
 */
export function restoreFolder(engine: RecordEngine, folderId: string): Promise<void> {
  const folder = engine.get(FOLDER_TYPE, folderId);
  const stamp = folder?.fields[DELETED_AT];
  if (!folder || stamp === null || stamp === undefined) return Promise.resolve();
  const children = new Map<string, string[]>();
  for (const f of engine.all(FOLDER_TYPE)) {
    const parent = parentOf(f.fields, "parent_id");
    if (parent === null) continue;
    const list = children.get(parent);
    if (list) list.push(f.id);
    else children.set(parent, [f.id]);
  }
  const inside = new Set<string>([folderId]);
  const queue = [folderId];
  while (queue.length > 0) {
    for (const child of children.get(queue.pop()!) ?? []) {
      if (inside.has(child)) continue;
      inside.add(child);
      queue.push(child);
    }
  }
  const writes: RecordWrite[] = [];
  const restore = { [DELETED_AT]: null };
  for (const id of inside) {
    if (engine.get(FOLDER_TYPE, id)?.fields[DELETED_AT] === stamp) writes.push({ type: FOLDER_TYPE, id, fields: restore });
  }
  for (const note of engine.all(NOTE_TYPE)) {
    const parent = parentOf(note.fields, "folder_id");
    if (parent !== null && inside.has(parent) && note.fields[DELETED_AT] === stamp) writes.push({ type: NOTE_TYPE, id: note.id, fields: restore });
  }
  return engine.setMany(writes);
}
