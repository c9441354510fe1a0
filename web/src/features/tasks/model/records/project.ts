// The checked view of a project record.
import type { EngineRecord } from "../../../../core/data/record";
import type { ProjectColour } from "../../../../lib/theme/palettes";
import { projectColourOf } from "../../../../lib/theme/projectColours";

export interface Project {
  id: string;
  name: string;
  /** The palette entry the stored colour reads back to. */
  colour: ProjectColour;
  order: string;
  archivedAt: number | null;
  calendarId: string | null;
  /** Priority of new tasks in the project, 1..4, or null. */
  defaultPriority: number | null;
  notesFolderId: string | null;
  createdAt: number | null;
  deletedAt: number | null;
}

const nonEmpty = (v: unknown): string | null => (typeof v === "string" && v !== "" ? v : null);
const numberOrNull = (v: unknown): number | null => (typeof v === "number" && Number.isFinite(v) ? v : null);

export function toProject(record: EngineRecord): Project {
  const f = record.fields;
  const dp = f.default_priority;
  return {
    id: record.id,
    name: typeof f.name === "string" ? f.name : "Untitled",
    colour: projectColourOf(f.color),
    order: typeof f.order === "string" ? f.order : "",
    archivedAt: numberOrNull(f.archived_at),
    calendarId: nonEmpty(f.calendar_id),
    defaultPriority: typeof dp === "number" && Number.isInteger(dp) && dp >= 1 && dp <= 4 ? dp : null,
    notesFolderId: nonEmpty(f.notes_folder_id),
    createdAt: numberOrNull(f.created_at),
    deletedAt: numberOrNull(f.deleted_at),
  };
}

export function isArchived(project: Project): boolean {
  return project.archivedAt !== null;
}
