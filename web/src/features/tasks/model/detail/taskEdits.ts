// Field edits from the task detail. On an open occurrence they wait for the
// scope question; elsewhere they are plain writes with no toast.
import type { RecordEngine } from "../../../../core/data/engine";
import { editRoutineAction } from "../actions/routineActions";
import type { RoutineChanges } from "../routineEdits/changes";
import type { EditScope } from "../routineEdits/edit";
import { liveRoutine } from "../routines/occurrence";
import { isOccurrence, type Task } from "../records/task";
import { askScope, finishScopeRequest, type ScopeRequest } from "./scopeQueue";

/** Whether edits to this task first ask which occurrences they concern. */
export function asksScope(task: Task): boolean {
  return isOccurrence(task) && !task.done && task.routineId !== null;
}

/**
 * Writes `fields` to the task, or, for an open occurrence, queues the
 * question with `patch` as the series change and the plain write held back.
 */
export async function editTaskFields(
  engine: RecordEngine,
  task: Task,
  fields: Record<string, unknown>,
  patch: RoutineChanges,
  ask: (request: ScopeRequest) => void = askScope,
): Promise<void> {
  const write = () => engine.set("task", task.id, fields);
  if (asksScope(task)) {
    ask({ routineId: task.routineId!, occurrence: task, patch, thisOne: write });
    return;
  }
  await write();
}

/** Runs the answer to a queued request (null: cancelled). A request whose routine is gone is dropped unseen. */
export async function answerScope(engine: RecordEngine, request: ScopeRequest, scope: EditScope | null): Promise<void> {
  finishScopeRequest(request);
  if (scope === null) return;
  const routine = liveRoutine(engine, request.routineId);
  if (!routine) return;
  if (scope === "this") await request.thisOne();
  else await editRoutineAction(engine, routine, request.patch, scope, request.occurrence);
}

/** Whether a queued request can still be shown. */
export function scopeRequestLive(engine: RecordEngine, request: ScopeRequest): boolean {
  return liveRoutine(engine, request.routineId) !== undefined;
}
