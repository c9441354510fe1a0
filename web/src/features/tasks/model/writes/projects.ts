// Creating and arranging projects.
import type { RecordEngine } from "../../../../core/data/engine";
import type { ColourVision } from "../../../../lib/theme/colour";
import { PROJECT_COLOURS, type ProjectColourKey } from "../../../../lib/theme/palettes";
import { nextProjectColour, projectColourOf, similarityNote } from "../../../../lib/theme/projectColours";
import { keyBetween } from "../../../../lib/orderKeys";
import { activeProjects, liveProjects } from "../records/queries";
import type { Project } from "../records/project";
import { appendKey } from "../records/taskFields";

export interface ProjectOptions {
  calendarId?: string | null;
  defaultPriority?: number | null;
  notesFolderId?: string | null;
}

const validPriority = (p: unknown): number | null =>
  typeof p === "number" && Number.isInteger(p) && p >= 1 && p <= 4 ? p : null;

/** Creates a project at the end of the list, in the given colour or the next free one. */
export function createProject(engine: RecordEngine, name: string, colour?: ProjectColourKey, options?: ProjectOptions): Promise<string> {
  const entry =
    (colour && PROJECT_COLOURS.find((c) => c.key === colour)) ||
    nextProjectColour(liveProjects(engine).map((p) => p.colour.light));
  const fields: Record<string, unknown> = { name, color: entry.light, order: appendKey(engine, "project") };
  if (options) {
    fields.calendar_id = options.calendarId ?? null;
    fields.default_priority = validPriority(options.defaultPriority);
    if (options.notesFolderId !== undefined) fields.notes_folder_id = options.notesFolderId;
  }
  return engine.create("project", fields);
}

/** "Same colour as …" or "Looks close to … for … colour vision", or null. */
export function colourConflict(colour: ProjectColourKey, others: readonly Project[], vision: ColourVision): string | null {
  return similarityNote(
    projectColourOf(PROJECT_COLOURS.find((c) => c.key === colour)?.light),
    others.map((p) => ({ name: p.name, colour: p.colour.light })),
    vision,
  );
}

/** Places a project at an index among the active projects. */
export async function moveProject(engine: RecordEngine, project: Project, index: number): Promise<void> {
  const others = activeProjects(engine).filter((p) => p.id !== project.id);
  const at = Math.min(others.length, Math.max(0, Math.trunc(index)));
  await engine.set("project", project.id, { order: keyBetween(others[at - 1]?.order, others[at]?.order) });
}

export function archiveProject(engine: RecordEngine, project: Project): Promise<void> {
  return engine.set("project", project.id, { archived_at: engine.now() });
}

export function unarchiveProject(engine: RecordEngine, project: Project): Promise<void> {
  return engine.set("project", project.id, { archived_at: null });
}

export function setProjectDefaultPriority(engine: RecordEngine, project: Project, priority: number | null): Promise<void> {
  return engine.set("project", project.id, { default_priority: validPriority(priority) });
}

export function setProjectCalendar(engine: RecordEngine, project: Project, calendarId: string | null): Promise<void> {
  return engine.set("project", project.id, { calendar_id: calendarId === "" ? null : calendarId });
}

/** Trashes the project record only: its tasks keep `project_id` and show in the Inbox. */
export function deleteProject(engine: RecordEngine, project: Project): Promise<void> {
  return engine.remove("project", project.id);
}
