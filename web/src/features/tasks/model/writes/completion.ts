// Completing and reopening tasks, with their subtasks.
import type { RecordEngine } from "../../../../core/data/engine";
import type { RecordWrite } from "../../../../core/data/record";
import { liveTaskTree } from "../liveTree";
import { boardColumns, columnFor } from "../records/columns";
import { boardOf } from "../records/queries";
import { taskSettings } from "../records/settings";
import type { Task } from "../records/task";
import { ensureTask } from "../routines/materialize";
import { resolveTask } from "../routines/occurrence";

function doneStatus(engine: RecordEngine, task: Task): string | null {
  const columns = boardColumns(engine, boardOf(engine, task));
  const current = columns.find((c) => c.id === task.status);
  if (current && current.kind === "done") return current.id;
  return columnFor(columns, "done")?.id ?? null;
}

/**
 * Completes a task and, unless the settings say otherwise, every open
 * subtask below it. A virtual occurrence is stored first, with its
 * checklist, so the checklist is completed with it.
 */
export async function completeTask(engine: RecordEngine, task: Task): Promise<void> {
  const target = task.virtual ? await ensureTask(engine, task) : task;
  const withChildren = taskSettings(engine).completeChildren;
  const tree = liveTaskTree(engine);
  const now = engine.now();
  const writes: RecordWrite[] = [];
  const seen = new Set<string>();
  const visit = (t: Task) => {
    seen.add(t.id);
    writes.push({ type: "task", id: t.id, fields: { done: true, done_at: now, status: doneStatus(engine, t) } });
    if (!withChildren) return;
    for (const child of tree.children(t.id)) if (!child.done && !seen.has(child.id)) visit(child);
  };
  visit(target);
  await engine.setMany(writes);
}

/** Reopens a done task into its board's to-do column. */
export async function reopenTask(engine: RecordEngine, task: Task): Promise<void> {
  if (!task.done) return;
  const todo = columnFor(boardColumns(engine, boardOf(engine, task)), "todo");
  await engine.set("task", task.id, { done: false, done_at: null, status: todo?.id ?? null });
}

/**
 * Completes or reopens a task by id, through its routine. A virtual
 * occurrence is stored by completing it; reopening one does nothing.
 * Resolves with the task as it was, or null when there is none.
 */
export async function setTaskDone(engine: RecordEngine, id: string, done: boolean): Promise<Task | null> {
  const task = resolveTask(engine, id);
  if (!task) return null;
  if (task.virtual) {
    if (done) await completeTask(engine, task);
    return task;
  }
  if (done) await completeTask(engine, task);
  else await reopenTask(engine, task);
  return task;
}
