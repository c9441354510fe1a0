// Creating tasks and subtasks.
import type { RecordEngine } from "../../../../core/data/engine";
import { createBlock } from "../blocks/blockWrites";
import { engineToday } from "../engineAccess";
import { boardColumns, columnFor } from "../records/columns";
import { boardOf } from "../records/queries";
import { newTaskFields, type NewTaskInput } from "../records/taskFields";
import type { Task } from "../records/task";
import { routineFromNewTask } from "../routines/actions";

export interface CreateTaskInput extends NewTaskInput {
  dueTime?: string | null;
}

/**
 * Creates a task and resolves with its id. A repeat rule makes a routine
 * instead, and the id is that of its first occurrence. A due time books a block.
 */
export async function createTask(engine: RecordEngine, input: CreateTaskInput): Promise<string> {
  const today = engineToday(engine);
  if (input.repeat) {
    const { repeat, ...rest } = input;
    return routineFromNewTask(
      engine,
      repeat,
      { due: input.due ?? null, dueTime: input.dueTime ?? null, duration: input.duration ?? null },
      newTaskFields(engine, rest),
      today,
    );
  }
  const id = await engine.create("task", newTaskFields(engine, input));
  if (input.dueTime) await createBlock(engine, id, { date: input.due ?? today, time: input.dueTime, duration: input.duration ?? null });
  return id;
}

/** Creates a subtask in its parent's project, sprint (unless given) and to-do column. */
export async function createSubtask(engine: RecordEngine, parent: Task, input: CreateTaskInput): Promise<string> {
  const todo = columnFor(boardColumns(engine, boardOf(engine, parent)), "todo");
  const fields = {
    ...newTaskFields(engine, input),
    project_id: parent.projectId,
    sprint_id: input.sprintId !== undefined ? input.sprintId : parent.sprintId,
    status: todo?.id ?? null,
    parent_id: parent.id,
  };
  const id = await engine.create("task", fields);
  if (input.dueTime) {
    await createBlock(engine, id, { date: input.due ?? engineToday(engine), time: input.dueTime, duration: input.duration ?? null });
  }
  return id;
}
