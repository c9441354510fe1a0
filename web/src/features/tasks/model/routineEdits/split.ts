// "This and following": the series ends the day before a date and a new
// routine, derived from the old one and the date, carries on from there.
import type { RecordEngine } from "../../../../core/data/engine";
import type { RecordWrite } from "../../../../core/data/record";
import { addDays, minDate } from "../../../../lib/dates/calendar";
import { engineToday } from "../engineAccess";
import { countBefore, snapStart } from "../recurrence/expand";
import type { RoutineRule } from "../recurrence/rule";
import { splitRoutineId } from "../routines/ids";
import type { Routine } from "../routines/routine";
import { carriedFields, resetOccurrences, routineCells, storedOccurrencesOf, type RoutineChanges } from "./changes";

/**
 * Splits a routine at date D. The old rule ends on D − 1: its `until` is the
 * earlier of its own and D − 1, and a `count` is cut to what was used up
 * before D, so a count that ended earlier never comes back. When nothing
 * remains after D, nothing is written and the old id is returned.
 */
export async function splitRoutine(engine: RecordEngine, routine: Routine, changes: RoutineChanges, date: string): Promise<string> {
  const old = routine.rule;
  const dayBefore = addDays(date, -1);
  const used = old.count !== undefined ? countBefore(old, routine.startDate, date) : 0;

  let next: RoutineRule;
  if (changes.rule) {
    next = { ...changes.rule };
  } else {
    next = { ...old };
    if (old.count !== undefined) {
      const left = old.count - used;
      if (left <= 0) return routine.id;
      next.count = left;
    }
    if (next.until === undefined && old.until !== undefined) next.until = old.until;
  }

  const ended: RoutineRule = { ...old, until: old.until !== undefined ? minDate(old.until, dayBefore) : dayBefore };
  if (old.count !== undefined) {
    if (used >= 1) ended.count = Math.min(old.count, used);
    else delete ended.count;
  }

  const record = engine.get("routine", routine.id);
  const newId = splitRoutineId(routine.id, date);
  const anchor = changes.anchor ?? routine.anchor;
  const fields: Record<string, unknown> = {};
  const existing = engine.get("routine", newId);
  if (existing) fields.deleted_at = null;
  else Object.assign(fields, { created_at: engine.now(), deleted_at: null });
  Object.assign(fields, carriedFields(record?.fields), routineCells(changes), {
    rule: next,
    start_date: snapStart(next, date, anchor),
    paused: false,
    paused_on: null,
    split_from: routine.id,
  });

  const today = engineToday(engine);
  const moving = storedOccurrencesOf(engine, routine.id).filter((t) => !t.done && (t.occurrence as string) >= date);
  const occurrenceWrites = await resetOccurrences(engine, routine, changes, moving, today, () => ({ routine_id: newId }));
  const writes: RecordWrite[] = [
    { type: "routine", id: routine.id, fields: { rule: ended } },
    { type: "routine", id: newId, fields },
    ...occurrenceWrites,
  ];
  await engine.setMany(writes);
  return newId;
}
