// Duplicating a routine.
import type { RecordEngine } from "../../../../core/data/engine";
import { snapStart, type Anchor } from "../recurrence/expand";
import { normalizeRule } from "../recurrence/rule";
import type { Routine } from "../routines/routine";
import { carriedFields, routineCells, type RoutineChanges } from "./changes";

/** Creates a copy of a routine with changes, starting on `start`. Resolves with the new id. */
export function duplicateRoutine(engine: RecordEngine, routine: Routine, changes: RoutineChanges, start: string): Promise<string> {
  const stored = engine.get("routine", routine.id)?.fields;
  const fields: Record<string, unknown> = { ...carriedFields(stored), rule: stored?.rule ?? null };
  Object.assign(fields, routineCells(changes), { paused: false, paused_on: null });
  // A log note belongs to its routine: the copy starts its own unless a note is given.
  if (fields.note_mode === "log" && changes.noteId === undefined) fields.note_id = null;
  const rule = normalizeRule(fields.rule) ?? routine.rule;
  const anchor: Anchor = fields.anchor === "done" ? "done" : "due";
  fields.start_date = snapStart(rule, start, anchor);
  return engine.create("routine", fields);
}
