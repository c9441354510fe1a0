// Task embeds in note text: "{{task:" a task id "}}", drawn by the editor as
// a task chip. Tasks of a note are also those whose `note_id` is the note.
import { v7 as uuidv7 } from "uuid";
import type { RecordEngine } from "../../../core/data/engine";
import { createBlock, engineToday, newTaskFields, tasksOfNote as tasksWithNote, type CreateTaskInput, type Task } from "../../tasks";

export interface TaskEmbed {
  from: number;
  to: number;
  id: string;
}

const TASK_EMBED = /\{\{task:([A-Za-z0-9_-]{1,64})\}\}/g;

export function parseTaskEmbeds(text: string): TaskEmbed[] {
  const out: TaskEmbed[] = [];
  for (const match of text.matchAll(TASK_EMBED)) out.push({ from: match.index, to: match.index + match[0].length, id: match[1]! });
  return out;
}

export function taskEmbedText(id: string): string {
  return `{{task:${id}}}`;
}

/** Live tasks that belong to the note. */
export function tasksOfNote(engine: RecordEngine, noteId: string): Task[] {
  return tasksWithNote(engine, noteId);
}

/** Fields of the task to make, as quick add gives them (no repeat: a note's task is one task). */
export type NoteTaskInput = Omit<CreateTaskInput, "noteId" | "repeat">;

const logged = (error: unknown): void => console.warn("Hollyvane: a note's task was not saved yet", error);

/**
 * Writes a new task of the note (and its block when it has a time) and
 * gives its id at once, for the caller to embed: the writes are applied
 * before this returns, and the engine keeps retrying a failed save.
 */
export function createTaskInNote(engine: RecordEngine, noteId: string, input: NoteTaskInput): string {
  const id = uuidv7();
  const fields = newTaskFields(engine, { ...input, noteId });
  engine.set("task", id, { created_at: engine.now(), deleted_at: null, ...fields }).catch(logged);
  if (input.dueTime) {
    createBlock(engine, id, { date: input.due ?? engineToday(engine), time: input.dueTime, duration: input.duration ?? null }).catch(logged);
  }
  return id;
}
