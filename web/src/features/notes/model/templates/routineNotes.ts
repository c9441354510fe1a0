// A routine's notes: none, one shared note, one log note with a section per
// day, or a note of its own per occurrence. Log sections and occurrence notes
// are made by the service under ids derived from the routine and the date,
// so every device asking for the same day lands on the same note.
import type { LogHeading, LogHeadingRequest } from "../../../../core/bodies/noteMaker";
import { isGoneForGood, isTemplateNotFound, type FromTemplateRequest, type MadeNote } from "../../../../core/bodies/noteMaker";
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { errorText } from "../../../../lib/errorText";
import { formatDate } from "../../../../lib/dates/format";
import { createNote, orderKeyAt } from "../create";
import { notesData } from "../data";
import { defaultNoteFolder } from "../settings";
import { taskProjectName } from "../taskNote";
import { uniqueTitle } from "../titles";
import { FOLDER_TYPE, NOTE_TYPE } from "../views";
import type { MakeNote, TemplateBodies } from "./fromTemplate";
import { templateValues, titleFromTemplate } from "./fromTemplate";
import { logNoteId, occurrenceNoteId, previousOccurrence } from "./routineIds";
import { sprintOnDate } from "./sprintOnDate";
import { hasPlaceholder, NO_PREVIOUS } from "./variables";

export type RoutineNoteMode = "none" | "shared" | "log" | "each";

/** The routine fields read here. */
export interface RoutineNoteSource {
  id: string;
  title: string;
  projectId: string | null;
  noteMode: RoutineNoteMode;
  noteId: string | null;
  templateNoteId: string | null;
  notesFolderId: string | null;
}

export type LogHeadingFn = (noteId: string, body: LogHeadingRequest) => Promise<LogHeading>;

export interface RoutineNoteContext {
  engine: RecordEngine;
  bodies: TemplateBodies;
  makeNote: MakeNote;
  logHeading: LogHeadingFn;
  /** Whether the device can reach the service as far as it knows. */
  online(): boolean;
}

export type RoutineNoteResult =
  | { kind: "none" }
  | { kind: "pick" }
  | { kind: "note"; noteId: string; anchor: string | null; templateMissing?: boolean }
  | { kind: "missing"; noteId: string }
  | { kind: "offline" }
  | { kind: "error"; message: string };

/** The routine's title, or "Routine" when blank. */
export const routineTitle = (routine: Pick<RoutineNoteSource, "title">): string => routine.title.trim() || "Routine";

/** A day's heading in a log note: the date in the short format with the year. */
export const logHeadingText = (date: string): string => formatDate(date, { year: true });

/** The title a routine's log note is made with. */
export const logNoteTitle = (routine: Pick<RoutineNoteSource, "title">): string => `${routineTitle(routine)} log`;

const liveFolder = (engine: RecordEngine, id: string | null): boolean => {
  if (id === null) return false;
  const folder = engine.get(FOLDER_TYPE, id);
  return folder !== undefined && isLive(folder);
};

/** Where a routine's new notes go: its own folder, its project's, the default one, else the top level. */
export function routineNoteFolder(engine: RecordEngine, routineFolderId: string | null, projectId: string | null): string | null {
  if (liveFolder(engine, routineFolderId)) return routineFolderId;
  const project = projectId === null ? undefined : engine.get("project", projectId);
  const projectFolder = project && isLive(project) ? project.fields.notes_folder_id : null;
  if (typeof projectFolder === "string" && liveFolder(engine, projectFolder)) return projectFolder;
  return defaultNoteFolder(engine);
}

/** The order key at the end of a folder (or the top level), and the folder as it is placed. */
function endOf(engine: RecordEngine, folderId: string | null): { folderId: string | null; order: string } {
  const data = notesData(engine);
  const node = folderId !== null ? data.tree.nodes.get(folderId) : undefined;
  const siblings = node ? node.notes : data.tree.notes;
  return { folderId: node ? folderId : null, order: orderKeyAt(siblings, siblings.length) };
}

/** A wiki link to the latest earlier occurrence note of the routine, or "" when there is none. */
export function previousOccurrenceLink(engine: RecordEngine, routineId: string, date: string): string {
  const data = notesData(engine);
  const id = previousOccurrence(
    data.notes.map((n) => n.id),
    routineId,
    date,
  );
  const note = id === null ? undefined : data.note(id);
  return note ? `[[${note.title}]]` : "";
}

const trashed = (engine: RecordEngine, noteId: string): boolean => {
  const record = engine.get(NOTE_TYPE, noteId);
  return (record !== undefined && !isLive(record)) || engine.isPurged(NOTE_TYPE, noteId);
};

/** The note a routine occurrence already has on this device, without asking the service. */
export function knownRoutineNote(
  engine: RecordEngine,
  bodyText: (noteId: string) => string | undefined,
  routine: RoutineNoteSource,
  date: string,
): { noteId: string; anchor: string | null } | null {
  const data = notesData(engine);
  if (routine.noteMode === "shared") {
    return routine.noteId !== null && data.note(routine.noteId) ? { noteId: routine.noteId, anchor: null } : null;
  }
  if (routine.noteMode === "log") {
    const noteId = routine.noteId ?? logNoteId(routine.id);
    if (!data.note(noteId)) return null;
    const anchor = `## ${logHeadingText(date)}`;
    const text = bodyText(noteId);
    return text !== undefined && text.split("\n").some((line) => line.trim() === anchor) ? { noteId, anchor } : null;
  }
  if (routine.noteMode === "each") {
    const noteId = occurrenceNoteId(routine.id, date);
    return data.note(noteId) ? { noteId, anchor: null } : null;
  }
  return null;
}

/** The id a failure is reported under: the occurrence note for `each`, else the routine's note or log note. */
const derivedId = (routine: RoutineNoteSource, date: string): string =>
  routine.noteMode === "each" ? occurrenceNoteId(routine.id, date) : (routine.noteId ?? logNoteId(routine.id));

/** Opens (and when needed, has the service make) the note of a routine's occurrence on `date`. */
export async function openRoutineNote(ctx: RoutineNoteContext, routine: RoutineNoteSource, date: string, taskId: string | null, now: Date = new Date(ctx.engine.now())): Promise<RoutineNoteResult> {
  try {
    switch (routine.noteMode) {
      case "shared":
        if (routine.noteId === null) return { kind: "pick" };
        if (trashed(ctx.engine, routine.noteId)) return { kind: "missing", noteId: routine.noteId };
        return { kind: "note", noteId: routine.noteId, anchor: null };
      case "log":
        return await openLogSection(ctx, routine, date);
      case "each":
        return await openOccurrenceNote(ctx, routine, date, taskId, now);
      default:
        return { kind: "none" };
    }
  } catch (error) {
    if (error instanceof TypeError) return { kind: "offline" };
    if (isGoneForGood(error)) return { kind: "missing", noteId: derivedId(routine, date) };
    return { kind: "error", message: errorText(error) };
  }
}

async function openLogSection(ctx: RoutineNoteContext, routine: RoutineNoteSource, date: string): Promise<RoutineNoteResult> {
  const { engine } = ctx;
  const noteId = routine.noteId ?? logNoteId(routine.id);
  if (trashed(engine, noteId)) return { kind: "missing", noteId };
  if (!ctx.online()) return { kind: "offline" };
  const place = endOf(engine, routineNoteFolder(engine, routine.notesFolderId, routine.projectId));
  const reply = await ctx.logHeading(noteId, { heading: logHeadingText(date), title: logNoteTitle(routine), folder_id: place.folderId, order: place.order });
  if (routine.noteId !== noteId) await engine.set("routine", routine.id, { note_id: noteId });
  if (reply.inserted && reply.rev > 0) ctx.bodies.onRemoteRev(noteId, reply.rev);
  await engine.sync().catch(() => undefined);
  return { kind: "note", noteId, anchor: reply.anchor };
}

async function openOccurrenceNote(ctx: RoutineNoteContext, routine: RoutineNoteSource, date: string, taskId: string | null, now: Date): Promise<RoutineNoteResult> {
  const { engine } = ctx;
  const noteId = occurrenceNoteId(routine.id, date);
  if (trashed(engine, noteId)) return { kind: "missing", noteId };
  let templateMissing = false;
  if (!engine.get(NOTE_TYPE, noteId)) {
    if (!ctx.online()) return { kind: "offline" };
    const data = notesData(engine);
    const template = routine.templateNoteId !== null ? data.note(routine.templateNoteId) : undefined;
    // A template in the trash (or gone) is not copied; the note is made blank and says so.
    templateMissing = routine.templateNoteId !== null && !template;
    const values = templateValues(date, now.getHours(), now.getMinutes(), {
      title: routine.title,
      project: taskProjectName(engine, routine.projectId),
      sprint: sprintOnDate(engine, date),
      // The service fills in what it is sent: the first occurrence says "—", never nothing.
      previous: previousOccurrenceLink(engine, routine.id, date) || NO_PREVIOUS,
    });
    const title =
      template && hasPlaceholder(template.title)
        ? titleFromTemplate(template.title, values, date)
        : `${routineTitle(routine)} · ${formatDate(date, { year: true })}`;
    if (template) await ctx.bodies.sync(template.id);
    const place = endOf(engine, routineNoteFolder(engine, routine.notesFolderId, routine.projectId));
    const body: FromTemplateRequest = {
      title: uniqueTitle(data.notes, title),
      folder_id: place.folderId,
      order: place.order,
      template_id: template ? template.id : null,
      vars: Object.fromEntries(Object.entries(values).map(([k, v]) => [k, v ?? ""])),
    };
    let reply: MadeNote;
    try {
      reply = await ctx.makeNote(noteId, body);
    } catch (error) {
      if (!isTemplateNotFound(error)) throw error;
      templateMissing = true;
      reply = await ctx.makeNote(noteId, { ...body, template_id: null });
    }
    if (reply.rev > 0) ctx.bodies.onRemoteRev(noteId, reply.rev);
    await engine.sync().catch(() => undefined);
  }
  if (taskId !== null) {
    const task = engine.get("task", taskId);
    if (task && isLive(task) && task.fields.note_id !== noteId) await engine.set("task", taskId, { note_id: noteId });
  }
  return templateMissing ? { kind: "note", noteId, anchor: null, templateMissing: true } : { kind: "note", noteId, anchor: null };
}

/**
 * A note titled after the routine, at the end of the folder its notes go to.
 * The routine editor makes one for a routine that may not be saved yet.
 */
export async function createRoutineNote(engine: RecordEngine, routine: Pick<RoutineNoteSource, "title" | "projectId" | "notesFolderId">): Promise<string> {
  const data = notesData(engine);
  const place = routineNoteFolder(engine, routine.notesFolderId, routine.projectId);
  const node = place !== null ? data.tree.nodes.get(place) : undefined;
  return createNote(engine, uniqueTitle(data.notes, sharedNoteTitle(routine)), node ? place : null, node ? node.notes : data.tree.notes);
}

/** A note for every occurrence of a shared-note routine, titled after it; it becomes the routine's note. */
export async function createSharedRoutineNote(engine: RecordEngine, routine: RoutineNoteSource): Promise<string> {
  const id = await createRoutineNote(engine, routine);
  await engine.set("routine", routine.id, { note_id: id });
  return id;
}

/** The title a shared note made from the picker gets: the routine's title and " notes". */
export const sharedNoteTitle = (routine: Pick<RoutineNoteSource, "title">): string => `${routineTitle(routine)} notes`;

/** Sets (or clears) the note every occurrence of the routine shares. */
export function setSharedRoutineNote(engine: RecordEngine, routineId: string, noteId: string | null): Promise<void> {
  return engine.set("routine", routineId, { note_id: noteId });
}

/** The routine mode chooser's choices, with the detail shown under the current one. */
export const ROUTINE_NOTE_MODES: readonly { value: RoutineNoteMode; label: string; detail: string }[] = [
  { value: "none", label: "None", detail: "Occurrences have no note." },
  { value: "shared", label: "Shared", detail: "Every occurrence opens the same note." },
  { value: "log", label: "Log", detail: "One note with a dated section per occurrence, newest on top." },
  { value: "each", label: "Each", detail: "Every occurrence gets its own note, from a template." },
];

/** What the box of an occurrence without its note yet says, and what its button reads. */
export function routineNoteBox(routine: Pick<RoutineNoteSource, "title" | "noteMode">, date: string): { text: string; button: string } | null {
  switch (routine.noteMode) {
    case "log":
      return { text: `${routineTitle(routine)} log · ${formatDate(date, { year: true })}`, button: "Open this day’s section" };
    case "each":
      return { text: "A note of its own", button: "Create its note" };
    case "shared":
      return { text: "A note shared by every occurrence", button: "Choose the note" };
    default:
      return null;
  }
}

/** A heading line without its leading `#` marks and spaces. */
export const anchorText = (anchor: string): string => anchor.replace(/^[#\s]+/, "");
