// Moving tasks in the tree, between projects and among their siblings.
import type { RecordEngine } from "../../../../core/data/engine";
import type { RecordWrite } from "../../../../core/data/record";
import { liveTaskTree } from "../liveTree";
import { keyBetween } from "../../../../lib/orderKeys";
import type { Task } from "../records/task";
import { resolveTask } from "../routines/occurrence";

/**
 * Makes a task a subtask of another (or top-level with null). Refuses a
 * missing parent, the task itself and its own descendants (false, nothing
 * written). The task lands last among its new siblings and, with its
 * descendants, moves to the parent's project.
 */
export async function setParent(engine: RecordEngine, task: Task, parentId: string | null): Promise<boolean> {
  if (parentId === null) {
    if (task.parentId !== null) await engine.set("task", task.id, { parent_id: null });
    return true;
  }
  const tree = liveTaskTree(engine);
  const parent = tree.byId.get(parentId) ?? resolveTask(engine, parentId);
  if (!parent || parentId === task.id) return false;
  const descendants = tree.descendants(task.id);
  if (descendants.some((d) => d.id === parentId)) return false;

  const fields: Record<string, unknown> = { parent_id: parentId };
  const siblings = tree.children(parentId).filter((c) => c.id !== task.id);
  const last = siblings[siblings.length - 1];
  if (last && task.order <= last.order) fields.order = keyBetween(last.order, null);
  if (task.projectId !== parent.projectId) fields.project_id = parent.projectId;
  const writes: RecordWrite[] = [{ type: "task", id: task.id, fields }];
  for (const d of descendants) {
    if (d.projectId !== parent.projectId) writes.push({ type: "task", id: d.id, fields: { project_id: parent.projectId } });
  }
  await engine.setMany(writes);
  return true;
}

/** Moves a task and its descendants to a project (null: the Inbox), leaving a parent that stays behind. */
export async function moveTaskToProject(engine: RecordEngine, task: Task, projectId: string | null): Promise<void> {
  const tree = liveTaskTree(engine);
  const fields: Record<string, unknown> = {};
  const parent = task.parentId !== null ? tree.byId.get(task.parentId) : undefined;
  if (parent && parent.projectId !== projectId) fields.parent_id = null;
  if (task.projectId !== projectId) fields.project_id = projectId;
  const writes: RecordWrite[] = [];
  if (Object.keys(fields).length > 0) writes.push({ type: "task", id: task.id, fields });
  for (const d of tree.descendants(task.id)) {
    if (d.projectId !== projectId) writes.push({ type: "task", id: d.id, fields: { project_id: projectId } });
  }
  if (writes.length > 0) await engine.setMany(writes);
}

/** Places a task at an index among its siblings (the children of its parent, or the roots). */
export async function moveAmongSiblings(engine: RecordEngine, task: Task, index: number): Promise<void> {
  const tree = liveTaskTree(engine);
  const parent = tree.parent(task.id);
  const siblings = (parent ? tree.children(parent.id) : tree.roots).filter((t) => t.id !== task.id);
  const at = Math.min(siblings.length, Math.max(0, Math.trunc(index)));
  const order = keyBetween(siblings[at - 1]?.order, siblings[at]?.order);
  if (order !== task.order) await engine.set("task", task.id, { order });
}
