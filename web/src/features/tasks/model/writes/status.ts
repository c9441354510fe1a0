// Moving a task to a column of its board from the detail: a done column
// completes it, an open column reopens a done task, so the check and the
// column agree; a doing column marks when work started, as a card drop does.
import type { RecordEngine } from "../../../../core/data/engine";
import { boardColumns } from "../records/columns";
import { boardOf } from "../records/queries";
import type { Task } from "../records/task";
import { ensureTask } from "../routines/materialize";
import { completeTask, reopenTask } from "./completion";

export async function moveToColumn(engine: RecordEngine, task: Task, columnId: string): Promise<boolean> {
  const column = boardColumns(engine, boardOf(engine, task)).find((c) => c.id === columnId);
  if (!column || column.id === task.status) return false;
  const target = await ensureTask(engine, task);
  if (column.kind === "done" && !target.done) await completeTask(engine, target);
  else if (column.kind !== "done" && target.done) await reopenTask(engine, target);
  const fields: Record<string, unknown> = { status: column.id };
  if (column.kind === "doing" && target.startedAt === null) fields.started_at = engine.now();
  await engine.set("task", target.id, fields);
  return true;
}

/** The column a task shows in: its own when it is one of the board's, else the first of its state's kind. */
export function currentColumnId(engine: RecordEngine, task: Task): string | null {
  const columns = boardColumns(engine, boardOf(engine, task));
  if (columns.some((c) => c.id === task.status)) return task.status;
  const kind = task.done ? "done" : "todo";
  return (columns.find((c) => c.kind === kind) ?? columns[0])?.id ?? null;
}
