// Storing an occurrence the first time something touches it, with the
// checklist it starts with. Every device derives the same ids and fields.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive, type RecordWrite } from "../../../../core/data/record";
import { keyAfter } from "../../../../lib/orderKeys";
import { appendKey } from "../records/taskFields";
import { liveTask } from "../records/queries";
import type { Task } from "../records/task";
import { checklistId, occurrenceId } from "./ids";
import {
  occurrenceFields,
  occurrenceIndex,
  resolveStored,
  RESET_FIELDS,
  routineOf,
  storedOccurrence,
} from "./occurrence";
import { ownCell, SERIES_FIELDS, type Routine } from "./routine";

/** Writes that create or revive the checklist subtasks an occurrence is missing. */
export function checklistWrites(engine: RecordEngine, routine: Routine, occurrence: string): RecordWrite[] {
  const writes: RecordWrite[] = [];
  let key = "";
  routine.subtasks.forEach((item, i) => {
    key = keyAfter(key);
    const id = checklistId(occurrence, i);
    const existing = engine.get("task", id);
    if (existing && isLive(existing)) return;
    const fields: Record<string, unknown> = {
      title: item.title,
      description: "",
      project_id: routine.projectId,
      parent_id: occurrence,
      priority: 4,
      effort: item.effort ?? null,
      due: null,
      order: key,
    };
    if (existing) Object.assign(fields, { done: false, done_at: null, status: null, deleted_at: null });
    writes.push({ type: "task", id, fields: existing ? fields : { created_at: engine.now(), ...fields } });
  });
  return writes;
}

export interface MaterializeOptions {
  /** false stores the occurrence without its checklist subtasks. */
  checklist?: boolean;
}

/** The writes that store (or revive) the occurrence of a date. */
export function materializeWrites(engine: RecordEngine, routine: Routine, date: string, options: MaterializeOptions = {}): RecordWrite[] {
  const id = occurrenceId(routine.id, date);
  const existing = engine.get("task", id);
  const fields: Record<string, unknown> = existing ? {} : { created_at: engine.now(), deleted_at: null };
  Object.assign(fields, occurrenceFields(routine, date), { order: appendKey(engine, "task") });
  for (const f of SERIES_FIELDS) fields[ownCell(f)] = null;
  if (existing) Object.assign(fields, RESET_FIELDS, { deleted_at: null });
  const writes: RecordWrite[] = [{ type: "task", id, fields }];
  if (options.checklist !== false) writes.push(...checklistWrites(engine, routine, id));
  return writes;
}

/** The stored occurrence of a date, storing it first when needed. */
export async function materialize(engine: RecordEngine, routine: Routine, date: string, options: MaterializeOptions = {}): Promise<Task> {
  const held = storedOccurrence(occurrenceIndex(engine), routine.id, date);
  if (held) return resolveStored(engine, held);
  const writes = materializeWrites(engine, routine, date, options);
  const saved = engine.setMany(writes);
  const stored = liveTask(engine, occurrenceId(routine.id, date));
  await saved;
  if (!stored) throw new Error("The occurrence could not be stored");
  return resolveStored(engine, stored);
}

/** A virtual occurrence stored with its checklist; other tasks unchanged. */
export async function ensureTask(engine: RecordEngine, task: Task, options: MaterializeOptions = {}): Promise<Task> {
  if (!task.virtual || task.occurrence === null) return task;
  const routine = routineOf(engine, task);
  if (!routine) return task;
  return materialize(engine, routine, task.occurrence, options);
}
