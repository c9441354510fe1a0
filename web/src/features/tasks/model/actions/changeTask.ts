// Moves between projects, columns and sprints, from lists and boards. Quick
// moves in a row merge into one toast with one undo, described by comparing
// each task's state before the first of them with its state now.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { mergeUndo, offerUndo, recordUndo, type Recording, type ToastHandle } from "../../../../core/data/undo";
import { dueLabel } from "../../../../lib/dates/labels";
import { engineToday } from "../engineAccess";
import { boardColumns, columnOf } from "../records/columns";
import { boardOf, INBOX, projectTables } from "../records/queries";
import type { Task } from "../records/task";
import { resolveTask } from "../routines/occurrence";
import { moveTaskToProject } from "../writes/structure";
import { taskActionHooks } from "./hooks";
import { countOf, titleList, titleOf } from "./texts";

interface ChangeRun {
  toast: ToastHandle;
  recording: Recording<unknown>;
  /** Each changed task's state before the first merged change. */
  before: Map<string, Task>;
}

let lastRun: ChangeRun | null = null;

function boardName(engine: RecordEngine, board: string): string {
  return board === INBOX ? "Inbox" : (projectTables(engine).liveById.get(board)?.name ?? "Inbox");
}

function sprintName(engine: RecordEngine, id: string | null, unnamed: string): string {
  if (id === null) return "the backlog";
  const name = engine.get("sprint", id)?.fields.name;
  return typeof name === "string" && name.trim() !== "" ? name : unnamed;
}

/** What changed for one task, by the first rule that applies; null when none does. */
export function describeChange(engine: RecordEngine, before: Task, now: Task): string | null {
  const today = engineToday(engine);
  const board = boardOf(engine, now);
  if (boardOf(engine, before) !== board) return `Moved to ${boardName(engine, board)}`;
  if (before.done !== now.done && now.repeat === null) return now.done ? "Task completed" : "Task reopened";
  if (now.repeat !== null && before.due !== now.due && now.due !== null) {
    let text = `Done — next on ${dueLabel(now.due, today)}`;
    if (before.sprintId !== now.sprintId) text += now.sprintId === null ? ", in the backlog" : `, in ${sprintName(engine, now.sprintId, "the next sprint")}`;
    return text;
  }
  // A first status that names the column the task already showed in is no move.
  if (before.status !== now.status) {
    const columns = boardColumns(engine, board);
    const column = columns.find((c) => c.id === now.status);
    if (column && column.id !== columnOf(before, columns)?.id) return `Moved to ${column.name}`;
  }
  if (before.sprintId !== now.sprintId) return `Moved to ${sprintName(engine, now.sprintId, "Untitled")}`;
  if (before.priority !== now.priority) return `Priority set to P${now.priority}`;
  return null;
}

export interface ChangeOptions {
  /** Shown as it is, without merging. */
  title?: string;
}

/** Runs a change of one task as one undoable change with its toast, merging quick changes in a row. */
export async function changeTask(
  engine: RecordEngine,
  task: Task,
  change: (view: RecordEngine) => Promise<unknown>,
  options: ChangeOptions = {},
): Promise<void> {
  const hooks = taskActionHooks();
  const mark = hooks.gameMark?.(engine);
  const first = resolveTask(engine, task.id) ?? task;
  const recording = await recordUndo(engine, change);
  if (!recording.changed) return;
  if (options.title !== undefined) {
    const plain = titleOf(first);
    const description = hooks.completionText?.(engine, mark, options.title, plain, [first]) ?? plain;
    offerUndo(options.title, recording.undo, { description });
    return;
  }
  const merging = lastRun !== null && lastRun.toast.isShown();
  const before = merging ? new Map(lastRun!.before) : new Map<string, Task>();
  if (!before.has(first.id)) before.set(first.id, first);
  const joined = merging ? mergeUndo(engine, lastRun!.recording, recording) : recording;
  if (merging) lastRun!.toast.dismiss();
  lastRun = null;

  const described: { title: string; text: string }[] = [];
  for (const [id, was] of before) {
    const record = engine.get("task", id);
    const now = record && isLive(record) ? resolveTask(engine, id) : null;
    const text = now ? describeChange(engine, was, now) : null;
    if (text) described.push({ title: titleOf(now ?? was), text });
  }
  if (described.length === 0) return;
  const only = described.length === 1 ? described[0]! : null;
  const title = only ? only.text : `${described.length} tickets moved`;
  const plain = only ? only.title : titleList(described.map((d) => d.title));
  const description = hooks.completionText?.(engine, mark, title, plain, []) ?? plain;
  const toast = offerUndo(title, joined.undo, { description });
  lastRun = { toast, recording: joined, before };
}

/** Moves a task (with its subtasks) to a project or the Inbox. */
export async function moveToProjectAction(engine: RecordEngine, id: string, projectId: string | null): Promise<void> {
  const task = resolveTask(engine, id);
  if (!task || task.projectId === projectId) return;
  const name = projectId === null ? "Inbox" : (projectTables(engine).liveById.get(projectId)?.name ?? "Inbox");
  await changeTask(engine, task, (view) => moveTaskToProject(view, task, projectId), { title: `Moved to ${name}` });
}

/**
 * Applies a change to every picked task that is still there, in one change:
 * "<label> · 3 tasks", with their titles.
 */
export async function bulkChange(
  engine: RecordEngine,
  ids: readonly string[],
  label: string,
  apply: (view: RecordEngine, task: Task) => Promise<unknown>,
): Promise<number> {
  const tasks = ids.map((id) => resolveTask(engine, id)).filter((t): t is Task => t !== null);
  if (tasks.length === 0) return 0;
  const hooks = taskActionHooks();
  const mark = hooks.gameMark?.(engine);
  const recording = await recordUndo(engine, async (view) => {
    for (const task of tasks) await apply(view, resolveTask(view, task.id) ?? task);
  });
  if (!recording.changed) return 0;
  const title = `${label} · ${countOf(tasks.length, "task")}`;
  const plain = titleList(tasks.map(titleOf));
  offerUndo(title, recording.undo, { description: hooks.completionText?.(engine, mark, title, plain, tasks) ?? plain });
  return tasks.length;
}

/** Test support. */
export function forgetLastChange(): void {
  lastRun = null;
}
