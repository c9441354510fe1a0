// A task typed in a note, read by quick add: the `/task` line, the tasks
// panel's field and their hints all go through here, so they agree.
import type { RecordEngine } from "../../../core/data/engine";
import { nowTime } from "../../../lib/dates/time";
import { activeProjects, engineToday, parseAddBox, type AddBoxResult } from "../../tasks";
import { createTaskInNote } from "./taskEmbeds";

/** Quick add's reading of the text against the live projects and today; a note's task has no default project. */
export function readNoteTask(engine: RecordEngine, text: string): AddBoxResult {
  return parseAddBox(text, activeProjects(engine), engineToday(engine), { projectId: null }, nowTime(engine.now()));
}

/** What quick add recognises in the text, as the hints under a field show it. */
export function noteTaskHints(engine: RecordEngine, text: string): string[] {
  return text.trim() === "" ? [] : readNoteTask(engine, text).hints;
}

/** Makes the task the text describes, in the note; its id, or null when the text makes no task. */
export function addNoteTask(engine: RecordEngine, noteId: string, text: string): string | null {
  if (text.trim() === "") return null;
  const { input } = readNoteTask(engine, text);
  return input ? createTaskInNote(engine, noteId, input) : null;
}

/** The text that appends `line` to `body` as a line of its own. */
export function ownLine(body: string, line: string): string {
  return body === "" || body.endsWith("\n") ? line : `\n${line}`;
}
