// Editing a routine for one occurrence, for all, or for this and the following ones.
import type { RecordEngine } from "../../../../core/data/engine";
import { engineToday } from "../engineAccess";
import { snapStart } from "../recurrence/expand";
import type { Task } from "../records/task";
import { ensureTask } from "../routines/materialize";
import { ownCell, sameAsSeries, type Routine } from "../routines/routine";
import { givenOccurrenceFields, resetOccurrences, routineCells, storedOccurrencesOf, type RoutineChanges } from "./changes";
import { splitRoutine } from "./split";

export type EditScope = "this" | "following" | "all";

/**
 * Applies changes for one occurrence ("this"), all occurrences ("all"), or
 * this and the following ones ("following", which splits the series).
 * Resolves with the id of the routine that now owns the edited occurrences.
 */
export async function editRoutine(
  engine: RecordEngine,
  routine: Routine,
  changes: RoutineChanges,
  scope: EditScope,
  occurrence?: Task,
): Promise<string> {
  if (scope === "this" && occurrence) {
    await editOne(engine, routine, changes, occurrence);
    return routine.id;
  }
  if (scope === "following" && occurrence?.occurrence && occurrence.occurrence > routine.startDate) {
    return splitRoutine(engine, routine, changes, occurrence.occurrence);
  }
  await editAll(engine, routine, changes);
  return routine.id;
}

async function editOne(engine: RecordEngine, routine: Routine, changes: RoutineChanges, occurrence: Task): Promise<void> {
  const stored = await ensureTask(engine, occurrence);
  const fields: Record<string, unknown> = {};
  for (const [field, value] of givenOccurrenceFields(changes)) {
    fields[field] = value;
    fields[ownCell(field)] = !sameAsSeries(routine, field, value);
  }
  if (changes.time !== undefined) fields.at_time = changes.time === routine.time ? null : changes.time;
  if (changes.duration !== undefined) fields.at_duration = changes.duration === routine.duration ? null : changes.duration;
  if (Object.keys(fields).length > 0) await engine.set("task", stored.id, fields);
}

async function editAll(engine: RecordEngine, routine: Routine, changes: RoutineChanges): Promise<void> {
  const today = engineToday(engine);
  const timeChanged =
    (changes.time !== undefined && changes.time !== routine.time) ||
    (changes.duration !== undefined && changes.duration !== routine.duration);
  const occurrences = storedOccurrencesOf(engine, routine.id).filter((t) => !t.skipped || t.done);
  const writes = await resetOccurrences(engine, routine, changes, occurrences, today, (task) => {
    // Done occurrences keep the time they were done at.
    const pin: Record<string, unknown> = {};
    if (task.done && timeChanged) {
      if (task.atTime === null && routine.time !== null) pin.at_time = routine.time;
      if (task.atDuration === null) pin.at_duration = routine.duration;
    }
    return pin;
  });
  const fields = routineCells(changes);
  if ((changes.rule !== undefined || changes.anchor !== undefined) && changes.startDate === undefined) {
    fields.start_date = snapStart(changes.rule ?? routine.rule, routine.startDate, changes.anchor ?? routine.anchor);
  }
  if (Object.keys(fields).length > 0) writes.push({ type: "routine", id: routine.id, fields });
  if (writes.length > 0) await engine.setMany(writes);
}
