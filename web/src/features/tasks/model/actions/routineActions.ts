// Undoable routine changes, each with its toast.
import type { RecordEngine } from "../../../../core/data/engine";
import { runUndoable } from "../../../../core/data/undo";
import { engineToday } from "../engineAccess";
import type { RoutineRule } from "../recurrence/rule";
import type { Task } from "../records/task";
import { createRoutine, deleteRoutine, setRoutinePaused, type NewRoutineInput } from "../routines/actions";
import type { Routine } from "../routines/routine";
import type { RoutineChanges } from "../routineEdits/changes";
import { duplicateRoutine } from "../routineEdits/duplicate";
import { editRoutine, type EditScope } from "../routineEdits/edit";
import { migrateTaskToRoutine } from "../routineEdits/migrate";
import { titleOf } from "./texts";

export async function setRoutinePausedAction(engine: RecordEngine, routine: Routine, pause: boolean): Promise<void> {
  const today = engineToday(engine);
  await runUndoable(engine, pause ? "Routine paused" : "Routine resumed", (view) => setRoutinePaused(view, routine, pause, today), {
    description: pause ? `${titleOf(routine)} · off your lists and calendar until you resume it` : titleOf(routine),
  });
}

export async function deleteRoutineAction(engine: RecordEngine, routine: Routine): Promise<void> {
  await runUndoable(engine, "Routine deleted", (view) => deleteRoutine(view, routine), {
    description: `${titleOf(routine)} · what was done stays in your history`,
    duration: 8000,
  });
}

const SCOPES: Record<EditScope, string> = { this: "this one", following: "this and following", all: "all" };

/** Resolves with the id of the routine that now owns the edited occurrences. */
export async function editRoutineAction(engine: RecordEngine, routine: Routine, changes: RoutineChanges, scope: EditScope, occurrence?: Task): Promise<string> {
  return runUndoable(engine, `Routine changed (${SCOPES[scope]})`, (view) => editRoutine(view, routine, changes, scope, occurrence), {
    description: titleOf({ title: changes.title ?? routine.title }),
  });
}

/** Creates a routine, then writes extra fields (notes settings and such) in the same change. */
export async function addRoutineAction(engine: RecordEngine, input: NewRoutineInput, extra: Record<string, unknown> = {}): Promise<string> {
  const today = engineToday(engine);
  return runUndoable(
    engine,
    "Routine added",
    async (view) => {
      const id = await createRoutine(view, input, today);
      if (Object.keys(extra).length > 0) await view.set("routine", id, extra);
      return id;
    },
    { description: titleOf(input) },
  );
}

export async function duplicateRoutineAction(engine: RecordEngine, routine: Routine, changes: RoutineChanges, start: string): Promise<string> {
  return runUndoable(engine, "Routine duplicated", (view) => duplicateRoutine(view, routine, changes, start), {
    description: titleOf({ title: changes.title ?? routine.title }),
  });
}

/** Makes a task a routine with the chosen rule, then writes extra fields in the same change. */
export async function migrateTaskAction(engine: RecordEngine, task: Task, rule: RoutineRule, extra: Record<string, unknown> = {}): Promise<string> {
  const today = engineToday(engine);
  return runUndoable(
    engine,
    "Now a routine",
    async (view) => {
      const id = await migrateTaskToRoutine(view, task, today, rule);
      if (Object.keys(extra).length > 0) await view.set("routine", id, extra);
      return id;
    },
    { description: titleOf(task) },
  );
}
