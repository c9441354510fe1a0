// Making a note from a template: the service copies the template's body and
// fills in the variables, so the template's newest text is sent first.
import { v7 as uuidv7 } from "uuid";
import type { RecordEngine } from "../../../../core/data/engine";
import { isTemplateNotFound, type FromTemplateRequest, type MadeNote } from "../../../../core/bodies/noteMaker";
import { today as todayOf } from "../../../../lib/dates/calendar";
import { formatDate, formatTime } from "../../../../lib/dates/format";
import { weekdayName } from "../../../../lib/dates/labels";
import { orderKeyAt } from "../create";
import { notesData } from "../data";
import { UNTITLED, uniqueTitle } from "../titles";
import type { NoteView } from "../views";
import { sprintOnDate } from "./sprintOnDate";
import { fillTemplate, hasPlaceholder, NO_PREVIOUS, type TemplateValues } from "./variables";

export interface TemplateBodies {
  /** Sends the note's local changes (and takes the service's). */
  sync(id: string): Promise<void>;
  onRemoteRev(id: string, rev: number): void;
}

export type MakeNote = (noteId: string, body: FromTemplateRequest) => Promise<MadeNote>;

/** The task a note is made for: its title names the note, its project fills `project`. */
export interface TemplateTask {
  title: string;
  project: string;
}

/** The variables for a date and time; `previous` is always there ("—" outside routines). */
export function templateValues(date: string, hours: number, minutes: number, extra: TemplateValues = {}): TemplateValues {
  const long = formatDate(date, { year: true, longMonth: true });
  return { date: long, today: long, weekday: weekdayName(date), time: formatTime(hours, minutes), project: "", sprint: "", previous: NO_PREVIOUS, ...extra };
}

/** The new note's title: the template's own filled in when it holds a variable, else its title and the date. */
export function titleFromTemplate(templateTitle: string, values: TemplateValues, date: string): string {
  if (hasPlaceholder(templateTitle)) {
    const filled = fillTemplate(templateTitle, values).trim();
    if (filled !== "") return filled;
  }
  const base = templateTitle.trim() === "" ? UNTITLED : templateTitle.trim();
  return `${base} · ${formatDate(date, { year: true })}`;
}

/** Asks the service for a new note from the template, at the end of the folder; resolves with its id. */
export async function noteFromTemplate(
  engine: RecordEngine,
  bodies: TemplateBodies,
  make: MakeNote,
  template: NoteView,
  folderId: string | null,
  now: Date = new Date(engine.now()),
  task?: TemplateTask,
): Promise<string> {
  const date = todayOf(now.getTime());
  const taskTitle = task?.title.trim() ?? "";
  const values = templateValues(date, now.getHours(), now.getMinutes(), { sprint: sprintOnDate(engine, date), ...(task ? { project: task.project } : {}) });
  const title = taskTitle !== "" ? taskTitle : titleFromTemplate(template.title, values, date);
  await bodies.sync(template.id);
  const data = notesData(engine);
  const node = folderId !== null ? data.tree.nodes.get(folderId) : undefined;
  const siblings = node ? node.notes : data.tree.notes;
  const id = uuidv7();
  const body: FromTemplateRequest = {
    title: uniqueTitle(data.notes, title),
    folder_id: node ? folderId : null,
    order: orderKeyAt(siblings, siblings.length),
    template_id: template.id,
    vars: Object.fromEntries(Object.entries({ ...values, title }).map(([k, v]) => [k, v ?? ""])),
  };
  let reply: MadeNote;
  try {
    reply = await make(id, body);
  } catch (error) {
    // The template went away meanwhile: a blank note still is what was asked for.
    if (!isTemplateNotFound(error)) throw error;
    reply = await make(id, { ...body, template_id: null });
  }
  if (reply.rev > 0) bodies.onRemoteRev(id, reply.rev);
  await engine.sync().catch(() => undefined);
  return id;
}
