// The changes users make to tasks from lists, the keyboard and the sheets.
// Each runs as one undoable change and, when anything changed, shows one
// toast: a title, the task's title as description, and "Undo".
import type { RecordEngine } from "../../../../core/data/engine";
import { offerUndo, recordUndo, runUndoable, type UndoOptions } from "../../../../core/data/undo";
import { addDays } from "../../../../lib/dates/calendar";
import { dueLabel } from "../../../../lib/dates/labels";
import { createBlock } from "../blocks/blockWrites";
import { deleteBlock } from "../blocks/blockWrites";
import type { Block } from "../blocks/block";
import { engineToday } from "../engineAccess";
import { liveTaskTree } from "../liveTree";
import { effortConfirmation, nextEffort, type Effort } from "../records/effort";
import { isOccurrence, type Task } from "../records/task";
import { dueFields } from "../records/taskFields";
import { rescheduleOccurrence, skipAllMissed, skipOccurrence, unskipOccurrence } from "../routines/actions";
import { nextOccurrence } from "../routines/listing";
import { liveRoutine, occurrenceIndex, resolveTask } from "../routines/occurrence";
import type { Routine } from "../routines/routine";
import { completeTask, reopenTask } from "../writes/completion";
import { deleteTask } from "../writes/trash";
import { clockLabel } from "../quickAdd/addBox";
import { taskActionHooks } from "./hooks";
import { countOf, dateInText, titleOf } from "./texts";

const fail = (what: string) => (error: unknown) => {
  console.error(`Hollyvane: couldn't ${what}`, error);
};

export interface RowOptions {
  /** Runs after an undo, to give the row its focus back. */
  onUndo?: () => void;
}

function undoOptions(description: string, extra: Omit<UndoOptions, "description"> = {}): UndoOptions {
  return { description, ...extra };
}

interface ToastText extends UndoOptions {
  title: string;
}

/** Runs a change as one undoable change whose toast is worded once the change is made. */
export async function runAction(engine: RecordEngine, action: (view: RecordEngine) => Promise<unknown>, toast: () => ToastText): Promise<boolean> {
  const recording = await recordUndo(engine, action);
  if (!recording.changed) return false;
  const { title, ...options } = toast();
  offerUndo(title, recording.undo, options);
  return true;
}

/** "Done — next tomorrow", "Done — next on Friday", or "Done" when the routine has ended. */
function occurrenceDoneTitle(engine: RecordEngine, routineId: string, today: string): string {
  const routine = liveRoutine(engine, routineId);
  const next = routine ? nextOccurrence(routine, today, occurrenceIndex(engine)) : null;
  if (!next || next.due === null) return "Done";
  if (next.due === today) return "Done — next today";
  if (next.due === addDays(today, 1)) return "Done — next tomorrow";
  return `Done — next on ${dueLabel(next.due, today)}`;
}

/**
 * Completes or reopens a task by id. An occurrence is completed through its
 * routine (a virtual one is stored by it); reopening a virtual one does nothing.
 * Resolves with whether anything changed.
 */
export async function toggleDone(engine: RecordEngine, id: string, done: boolean, options: RowOptions = {}): Promise<boolean> {
  const task = resolveTask(engine, id);
  if (!task || (!done && task.virtual) || task.done === done) return false;
  const hooks = taskActionHooks();
  const mark = done ? hooks.gameMark?.(engine) : undefined;
  const today = engineToday(engine);
  return runAction(
    engine,
    async (view) => {
      if (done) {
        await hooks.stopFocusFor?.(view, task.id);
        await completeTask(view, task);
      } else {
        await reopenTask(view, task);
      }
    },
    () => {
      let title = done ? "Task completed" : "Task reopened";
      if (done && isOccurrence(task)) title = occurrenceDoneTitle(engine, task.routineId as string, today);
      else if (done && task.frog) title = "Frog eaten!";
      const plain = titleOf(task);
      const words = (done ? hooks.completionToast?.(engine, mark, title, plain, [task]) : null) ?? { title, description: plain };
      return { ...words, ...(options.onUndo ? { onUndo: options.onUndo } : {}) };
    },
  );
}

/** Whether deleting the task skips it: an open occurrence has no record of its own to trash. */
export function deletingSkips(task: Task): boolean {
  return isOccurrence(task) && !task.done;
}

/**
 * The one way a task leaves a list: an open occurrence is skipped, anything
 * else goes to the trash with its subtasks. A virtual task is never given a
 * bare `deleted_at`. Resolves with what happened.
 */
export async function removeTask(engine: RecordEngine, task: Task): Promise<"skipped" | "deleted" | "none"> {
  if (deletingSkips(task)) return (await skipOccurrence(engine, task)) ? "skipped" : "none";
  if (task.virtual) return "none";
  await deleteTask(engine, task);
  return "deleted";
}

/** Deletes a task with its toast; an open occurrence is skipped instead. */
export async function deleteTaskAction(engine: RecordEngine, task: Task): Promise<void> {
  if (deletingSkips(task)) {
    await skipOccurrenceAction(engine, task);
    return;
  }
  if (task.virtual) return;
  const subtasks = liveTaskTree(engine).descendants(task.id).length;
  const title = subtasks === 0 ? "Task deleted" : `Task and ${countOf(subtasks, "subtask")} deleted`;
  await runUndoable(engine, title, (view) => removeTask(view, task), undoOptions(titleOf(task)));
}

export async function skipOccurrenceAction(engine: RecordEngine, task: Task): Promise<void> {
  const today = engineToday(engine);
  const date = task.due ?? task.occurrence ?? today;
  await runUndoable(engine, "Occurrence skipped", (view) => skipOccurrence(view, task), undoOptions(`${titleOf(task)} · ${dueLabel(date, today)}`));
}

export async function unskipOccurrenceAction(engine: RecordEngine, task: Task): Promise<void> {
  await runUndoable(engine, "Back on", (view) => unskipOccurrence(view, task), undoOptions(titleOf(task)));
}

export async function skipAllMissedAction(engine: RecordEngine, routine: Routine): Promise<number> {
  const today = engineToday(engine);
  let count = 0;
  await runAction(
    engine,
    async (view) => {
      count = await skipAllMissed(view, routine, today);
    },
    () => ({ title: `Skipped ${count} missed ${count === 1 ? "one" : "ones"}`, description: titleOf(routine), duration: 8000 }),
  );
  return count;
}

export interface SlotChange {
  date?: string;
  time?: string | null;
  duration?: number | null;
}

export async function rescheduleOccurrenceAction(engine: RecordEngine, task: Task, change: SlotChange, title = "Moved"): Promise<void> {
  await runUndoable(engine, title, (view) => rescheduleOccurrence(view, task, change), undoOptions(titleOf(task)));
}

export interface TimeSlot {
  time: string;
  duration?: number | null;
}

/**
 * Gives a task a date (with a block when a slot is given) or removes it.
 * An occurrence is moved, never left without a date.
 */
export async function rescheduleTask(engine: RecordEngine, task: Task, date: string | null, slot?: TimeSlot): Promise<void> {
  if (date === task.due && !slot) return;
  const today = engineToday(engine);
  const label = date === null ? "" : [dueLabel(date, today), slot ? clockLabel(slot.time) : ""].filter(Boolean).join(" ");
  if (isOccurrence(task)) {
    if (date === null) return;
    const change: SlotChange = { date };
    if (slot) {
      change.time = slot.time;
      if (slot.duration !== undefined) change.duration = slot.duration;
    }
    await rescheduleOccurrenceAction(engine, task, change, `Moved to ${label}`);
    return;
  }
  const title = date === null ? "Date removed" : slot ? `Block added · ${label}` : `Moved to ${label}`;
  await runUndoable(
    engine,
    title,
    async (view) => {
      if (date !== task.due) await view.set("task", task.id, dueFields(date));
      if (date !== null && slot) await createBlock(view, task.id, { date, time: slot.time, duration: slot.duration ?? null });
    },
    undoOptions(titleOf(task), date === null ? { duration: 12000 } : {}),
  );
}

export async function addBlockAction(engine: RecordEngine, task: Task, block: { date: string; time: string; duration?: number | null }, title = "Block added"): Promise<void> {
  await runUndoable(engine, title, (view) => createBlock(view, task.id, block), undoOptions(titleOf(task)));
}

export async function removeBlockAction(engine: RecordEngine, block: Block, task: Task, title = "Block removed"): Promise<void> {
  await runUndoable(engine, title, (view) => deleteBlock(view, block), undoOptions(titleOf(task)));
}

/** Sets a priority by id; nothing when unchanged. */
export async function setPriorityAction(engine: RecordEngine, id: string, priority: number, options: RowOptions = {}): Promise<void> {
  const task = resolveTask(engine, id);
  if (!task || task.priority === priority) return;
  const title = priority === 4 ? "Priority cleared" : `Priority set to P${priority}`;
  await runUndoable(engine, title, (view) => view.set("task", task.id, { priority }), undoOptions(titleOf(task), options));
}

/** Makes a task due today by id; nothing when it already is. */
export async function dueTodayAction(engine: RecordEngine, id: string): Promise<void> {
  const task = resolveTask(engine, id);
  const today = engineToday(engine);
  if (!task || task.due === today) return;
  if (isOccurrence(task)) {
    await rescheduleOccurrenceAction(engine, task, { date: today }, "Moved to today");
    return;
  }
  const fields = task.dueTime === null ? dueFields(today) : { due: today };
  await runUndoable(engine, "Due today", (view) => view.set("task", task.id, fields), undoOptions(titleOf(task)));
}

/** Sets a size by id; nothing when unchanged. */
export async function setSizeAction(engine: RecordEngine, id: string, effort: Effort | null, options: RowOptions = {}): Promise<void> {
  const task = resolveTask(engine, id);
  if (!task || task.effort === effort) return;
  await runUndoable(engine, effortConfirmation(effort), (view) => view.set("task", task.id, { effort }), undoOptions(titleOf(task), options));
}

/** The next size in the cycle: unsized → S → M → L → XL → Open-ended → unsized. */
export async function cycleSizeAction(engine: RecordEngine, id: string, options: RowOptions = {}): Promise<void> {
  const task = resolveTask(engine, id);
  if (task) await setSizeAction(engine, id, nextEffort(task.effort), options);
}

/** Renames by id: the trimmed title, nothing when empty or unchanged; no toast. */
export async function renameAction(engine: RecordEngine, id: string, title: string): Promise<void> {
  const task = resolveTask(engine, id);
  const next = title.trim();
  if (!task || next === "" || next === task.title) return;
  await engine.set("task", task.id, { title: next });
}

/**
 * Moves tasks to a date as one change, occurrences through their routine:
 * "Moved 2 tasks to today", for 12 seconds.
 */
export async function moveTasksToDate(engine: RecordEngine, tasks: readonly Task[], date: string): Promise<void> {
  const today = engineToday(engine);
  const moving = tasks.filter((t) => t.due !== date);
  if (moving.length === 0) return;
  await runUndoable(
    engine,
    `Moved ${countOf(moving.length, "task")} to ${dateInText(date, today)}`,
    async (view) => {
      for (const task of moving) {
        if (isOccurrence(task)) await rescheduleOccurrence(view, task, { date });
        else await view.set("task", task.id, { due: date });
      }
    },
    { duration: 12000 },
  );
}

/** Reports a failed action on the console; the keys and buttons that start them never throw. */
export function settleAction(promise: Promise<unknown>, what: string): void {
  promise.catch(fail(what));
}
