// Trashing a task with its subtree and blocks under one stamp, and
// restoring exactly what carries that stamp.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive, type RecordWrite } from "../../../../core/data/record";
import { liveTaskTree } from "../liveTree";
import type { Task } from "../records/task";

/** Trashes a task, its descendants and their live blocks with one shared stamp. Resolves with the number of descendants. */
export async function deleteTask(engine: RecordEngine, task: Task): Promise<number> {
  if (task.virtual) return 0; // nothing stored to trash
  const stamp = engine.now();
  const ids = [task.id, ...liveTaskTree(engine).descendants(task.id).map((d) => d.id)];
  const idSet = new Set(ids);
  const writes: RecordWrite[] = ids.map((id) => ({ type: "task", id, fields: { deleted_at: stamp } }));
  for (const block of engine.all("block")) {
    if (isLive(block) && typeof block.fields.task_id === "string" && idSet.has(block.fields.task_id)) {
      writes.push({ type: "block", id: block.id, fields: { deleted_at: stamp } });
    }
  }
  await engine.setMany(writes);
  return ids.length - 1;
}

/**
 * Restores a trashed task with every trashed descendant that shares its
 * stamp, and their blocks (blocks first). A subtask trashed on its own
 * earlier stays in the trash. Resolves with whether anything was restored.
 */
export async function restoreTask(engine: RecordEngine, id: string): Promise<boolean> {
  const record = engine.get("task", id);
  if (!record || isLive(record)) return false;
  const stamp = record.fields.deleted_at;
  const sameStamp = engine.all("task").filter((t) => !isLive(t) && t.fields.deleted_at === stamp);
  const set = new Set([id]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const t of sameStamp) {
      const parent = t.fields.parent_id;
      if (!set.has(t.id) && typeof parent === "string" && set.has(parent)) {
        set.add(t.id);
        grew = true;
      }
    }
  }
  const writes: RecordWrite[] = [];
  for (const block of engine.all("block")) {
    const taskId = block.fields.task_id;
    if (block.fields.deleted_at === stamp && typeof taskId === "string" && set.has(taskId)) {
      writes.push({ type: "block", id: block.id, fields: { deleted_at: null } });
    }
  }
  for (const taskId of set) writes.push({ type: "task", id: taskId, fields: { deleted_at: null } });
  await engine.setMany(writes);
  return true;
}

/** How many descendants a delete would take with it (for the toast). */
export function descendantCount(engine: RecordEngine, task: Task): number {
  return liveTaskTree(engine).descendants(task.id).length;
}
