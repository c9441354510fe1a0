// Moving a task to a column of its board, from a card drop, the table or the
// detail: a done column completes it (with its open subtasks unless the
// settings keep them), an open column reopens a done task, so the check and
// the column agree; a doing column marks when work started.
import type { RecordEngine } from "../../../../core/data/engine";
import type { RecordWrite } from "../../../../core/data/record";
import { liveTaskTree } from "../liveTree";
import { boardColumns, columnFor, type Column } from "../records/columns";
import { boardOf } from "../records/queries";
import { taskSettings } from "../records/settings";
import type { Task } from "../records/task";
import { ensureTask } from "../routines/materialize";

/** Writes the task into the column, with `extra` fields in the same write. */
export async function moveToColumn(engine: RecordEngine, given: Task, column: Column, extra: Record<string, unknown> = {}): Promise<void> {
  const task = given.virtual ? await ensureTask(engine, given) : given;
  const now = engine.now();
  const fields: Record<string, unknown> = { ...extra, status: column.id };
  const writes: RecordWrite[] = [];
  if (column.kind === "doing" && task.startedAt === null) fields.started_at = now;
  if (column.kind === "done" && !task.done) {
    Object.assign(fields, { done: true, done_at: now });
    if (taskSettings(engine).completeChildren) {
      const tree = liveTaskTree(engine);
      for (const child of tree.descendants(task.id)) {
        if (child.done) continue;
        const childColumns = boardColumns(engine, boardOf(engine, child));
        const status = childColumns.find((c) => c.id === child.status && c.kind === "done")?.id ?? columnFor(childColumns, "done")?.id ?? null;
        writes.push({ type: "task", id: child.id, fields: { done: true, done_at: now, status } });
      }
    }
  } else if (column.kind !== "done" && task.done) {
    Object.assign(fields, { done: false, done_at: null });
  }
  await engine.setMany([{ type: "task", id: task.id, fields }, ...writes]);
}

/** Moves the task to a column of its own board by id; false when there is no such column or it is already there. */
export async function moveToColumnById(engine: RecordEngine, task: Task, columnId: string): Promise<boolean> {
  const column = boardColumns(engine, boardOf(engine, task)).find((c) => c.id === columnId);
  if (!column || column.id === task.status) return false;
  await moveToColumn(engine, task, column);
  return true;
}

/** The column a task shows in: its own when it is one of the board's, else the first of its state's kind. */
export function currentColumnId(engine: RecordEngine, task: Task): string | null {
  const columns = boardColumns(engine, boardOf(engine, task));
  if (columns.some((c) => c.id === task.status)) return task.status;
  const kind = task.done ? "done" : "todo";
  return (columns.find((c) => c.kind === kind) ?? columns[0])?.id ?? null;
}
