// A task's own note (its `note_id`): what the task detail shows for it, and
// the writes that link, unlink and make one.
import type { RecordEngine } from "../../../core/data/engine";
import { isLive } from "../../../core/data/record";
import { createNote } from "./create";
import { notesData } from "./data";
import { defaultNoteFolder } from "./settings";
import { UNTITLED, uniqueTitle } from "./titles";
import { FOLDER_TYPE, NOTE_TYPE, type NoteView } from "./views";

export type TaskNoteState =
  | { kind: "none" }
  | { kind: "linked"; note: NoteView }
  | { kind: "trashed"; noteId: string }
  | { kind: "unsynced"; noteId: string };

/** The task's note as the detail shows it; a note id this device has no record of yet counts as not synced. */
export function taskNoteState(engine: RecordEngine, noteId: string | null): TaskNoteState {
  if (noteId === null) return { kind: "none" };
  const note = notesData(engine).note(noteId);
  if (note) return { kind: "linked", note };
  return engine.get(NOTE_TYPE, noteId) ? { kind: "trashed", noteId } : { kind: "unsynced", noteId };
}

/** Links the note to the task, or unlinks it with null; the note itself is untouched. */
export function linkTaskNote(engine: RecordEngine, taskId: string, noteId: string | null): Promise<void> {
  return engine.set("task", taskId, { note_id: noteId });
}

/** Where a task's new note goes: its project's notes folder, else the default folder, else the top level. */
export function taskNoteFolder(engine: RecordEngine, projectId: string | null): string | null {
  const project = projectId === null ? undefined : engine.get("project", projectId);
  const folderId = project && isLive(project) ? project.fields.notes_folder_id : undefined;
  if (typeof folderId === "string") {
    const folder = engine.get(FOLDER_TYPE, folderId);
    if (folder && isLive(folder)) return folderId;
  }
  return defaultNoteFolder(engine);
}

/** The project's name for a template's `project` variable; empty without a live project. */
export function taskProjectName(engine: RecordEngine, projectId: string | null): string {
  const project = projectId === null ? undefined : engine.get("project", projectId);
  const name = project && isLive(project) ? project.fields.name : undefined;
  return typeof name === "string" ? name : "";
}

/** A blank note titled after the task at the end of its folder, linked to the task; resolves with its id. */
export async function createBlankTaskNote(engine: RecordEngine, task: { id: string; title: string; projectId: string | null }): Promise<string> {
  const data = notesData(engine);
  const folderId = taskNoteFolder(engine, task.projectId);
  const node = folderId !== null ? data.tree.nodes.get(folderId) : undefined;
  const base = task.title.trim() === "" ? UNTITLED : task.title.trim();
  const id = await createNote(engine, uniqueTitle(data.notes, base), node ? folderId : null, node ? node.notes : data.tree.notes);
  await linkTaskNote(engine, task.id, id);
  return id;
}
