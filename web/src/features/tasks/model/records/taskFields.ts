// Field sets for new and rescheduled tasks.
import type { RecordEngine } from "../../../../core/data/engine";
import { deviceZone } from "../../../../lib/dates/calendar";
import type { RepeatRule } from "../recurrence/repeat";
import { keyBetween, lastOrderKey } from "../../../../lib/orderKeys";
import { cached, versionsOf } from "../engineAccess";
import type { Effort } from "./effort";
import { projectTables } from "./queries";
import { isArchived } from "./project";
import { taskSettings } from "./settings";

/** A date gives {due}; clearing also clears the time, length and zone. */
export function dueFields(date: string | null): Record<string, unknown> {
  return date !== null ? { due: date } : { due: null, due_time: null, duration: null, tz: null };
}

/** A time gives {due_time, tz = the device's zone}; clearing also clears the length and zone. */
export function timeFields(time: string | null): Record<string, unknown> {
  return time !== null ? { due_time: time, tz: deviceZone() } : { due_time: null, duration: null, tz: null };
}

export interface NewTaskInput {
  title: string;
  /** Given (null included) wins over the settings' default project. */
  projectId?: string | null;
  due?: string | null;
  priority?: number;
  noteId?: string | null;
  duration?: number | null;
  sprintId?: string | null;
  status?: string | null;
  repeat?: RepeatRule | null;
  effort?: Effort;
  noXp?: boolean;
}

/** The key that appends after every task ever keyed, trashed ones included. */
export function appendKey(engine: RecordEngine, type: string): string {
  const last = cached(engine, `lastKey:${type}`, versionsOf(engine, type), () => lastOrderKey(engine.all(type)));
  return keyBetween(last, null);
}

/** The fields of a new task. */
export function newTaskFields(engine: RecordEngine, input: NewTaskInput): Record<string, unknown> {
  const settings = taskSettings(engine);
  const { liveById } = projectTables(engine);
  let projectId: string | null;
  if (input.projectId !== undefined) projectId = input.projectId;
  else {
    const preferred = settings.defaultProject !== null ? liveById.get(settings.defaultProject) : undefined;
    projectId = preferred && !isArchived(preferred) ? preferred.id : null;
  }
  const project = projectId !== null ? liveById.get(projectId) : undefined;
  const fields: Record<string, unknown> = {
    title: input.title,
    description: "",
    project_id: projectId,
    due: input.due ?? null,
    priority: input.priority ?? project?.defaultPriority ?? settings.defaultPriority,
    done: false,
    done_at: null,
    note_id: input.noteId ?? null,
    sprint_id: input.sprintId ?? null,
    status: input.status ?? null,
    due_time: null,
    tz: null,
    calendar_id: null,
    board_order: null,
    duration: input.duration ? input.duration : null,
    repeat: input.repeat ?? null,
    order: appendKey(engine, "task"),
  };
  if (input.effort !== undefined) fields.effort = input.effort;
  if (typeof input.noXp === "boolean") fields.no_xp = input.noXp;
  return fields;
}
