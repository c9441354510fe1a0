// Changes to a routine as the editor gives them (camelCase), and the steps
// that every scope of an edit shares.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive, type RecordWrite } from "../../../../core/data/record";
import type { Anchor } from "../recurrence/expand";
import type { RoutineRule } from "../recurrence/rule";
import { keyAfter } from "../../../../lib/orderKeys";
import type { Effort } from "../records/effort";
import { plainEngine } from "../engineAccess";
import { liveTaskTree } from "../liveTree";
import { liveTasks } from "../records/queries";
import type { Task } from "../records/task";
import { checklistId } from "../routines/ids";
import { isOwnField } from "../routines/occurrence";
import { ownCell, type ChecklistItem, type NoteMode, type Routine, type SeriesField } from "../routines/routine";

export interface RoutineChanges {
  title?: string;
  description?: string;
  projectId?: string | null;
  priority?: number;
  effort?: Effort | null;
  frog?: boolean;
  rule?: RoutineRule;
  time?: string | null;
  duration?: number;
  calendarId?: string | null;
  reminders?: unknown;
  subtasks?: ChecklistItem[];
  noteMode?: NoteMode;
  noteId?: string | null;
  templateNoteId?: string | null;
  notesFolderId?: string | null;
  startDate?: string;
  noXp?: boolean | null;
  anchor?: Anchor;
}

const CELLS: Record<keyof RoutineChanges, string> = {
  title: "title",
  description: "description",
  projectId: "project_id",
  priority: "priority",
  effort: "effort",
  frog: "frog",
  rule: "rule",
  time: "time",
  duration: "duration",
  calendarId: "calendar_id",
  reminders: "reminders",
  subtasks: "subtasks",
  noteMode: "note_mode",
  noteId: "note_id",
  templateNoteId: "template_note_id",
  notesFolderId: "notes_folder_id",
  startDate: "start_date",
  noXp: "no_xp",
  anchor: "anchor",
};

/** The record fields of the changes given; nothing else is written. */
export function routineCells(changes: RoutineChanges): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const key of Object.keys(CELLS) as (keyof RoutineChanges)[]) {
    if (changes[key] !== undefined) out[CELLS[key]] = changes[key];
  }
  return out;
}

/** Stored fields a routine made from another takes over; the rule and dates are the caller's. */
const CARRIED = [
  "title",
  "description",
  "project_id",
  "priority",
  "effort",
  "frog",
  "time",
  "duration",
  "tz",
  "calendar_id",
  "reminders",
  "subtasks",
  "note_mode",
  "note_id",
  "template_note_id",
  "notes_folder_id",
  "anchor",
  "no_xp",
] as const;

/** The fields a new routine carries over from a stored one, null when absent. */
export function carriedFields(stored: Readonly<Record<string, unknown>> | undefined): Record<string, unknown> {
  const fields: Record<string, unknown> = {};
  for (const f of CARRIED) fields[f] = stored?.[f] ?? null;
  return fields;
}

/** The fields an occurrence may hold on its own, with their record names. */
export const OCCURRENCE_LEVEL: ReadonlyArray<[keyof RoutineChanges, SeriesField]> = [
  ["title", "title"],
  ["description", "description"],
  ["projectId", "project_id"],
  ["priority", "priority"],
  ["effort", "effort"],
  ["frog", "frog"],
  ["noXp", "no_xp"],
];

const SERIES_ONLY: readonly (keyof RoutineChanges)[] = [
  "rule",
  "subtasks",
  "noteMode",
  "noteId",
  "templateNoteId",
  "notesFolderId",
  "startDate",
  "calendarId",
  "reminders",
  "anchor",
];

/** Changes that cannot apply to one occurrence alone. */
export function seriesOnly(changes: RoutineChanges): boolean {
  return SERIES_ONLY.some((k) => changes[k] !== undefined);
}

/** Occurrence-level fields given in the changes. */
export function givenOccurrenceFields(changes: RoutineChanges): Array<[SeriesField, unknown]> {
  return OCCURRENCE_LEVEL.filter(([key]) => changes[key] !== undefined).map(([key, field]) => [field, changes[key]]);
}

/** Open (neither done nor skipped) and due on or after today. */
export function isFuture(task: Task, today: string): boolean {
  return !task.done && !task.skipped && task.due !== null && task.due >= today;
}

/**
 * Splits the occurrence-level changes for one stored occurrence: the fields it
 * holds on its own are protected (flag set true, its value kept), the others
 * reset to follow the series (flag false, and the new value for a future one).
 */
export function resetAndProtect(
  routine: Routine,
  changes: RoutineChanges,
  task: Task,
  future: boolean,
): { reset: Record<string, unknown>; protect: Record<string, unknown> } {
  const reset: Record<string, unknown> = {};
  const protect: Record<string, unknown> = {};
  for (const [field, value] of givenOccurrenceFields(changes)) {
    const flagged = task.ownFields.includes(field);
    if (flagged || isOwnField(task, field, routine)) {
      if (!flagged) protect[ownCell(field)] = true;
      continue;
    }
    reset[ownCell(field)] = false;
    if (future) reset[field] = value;
  }
  return { reset, protect };
}

/** Live tasks pointing at a task through a block or a focus session. */
function hasLiveWork(engine: RecordEngine, taskId: string): boolean {
  for (const type of ["block", "session"]) {
    for (const r of engine.all(type)) if (isLive(r) && r.fields.task_id === taskId) return true;
  }
  return false;
}

/**
 * Rewrites an occurrence's checklist to a new list, but only while it is
 * untouched: exactly the old items, live, open, unworked and unchanged.
 */
export function checklistUpdateWrites(
  engine: RecordEngine,
  oldList: readonly ChecklistItem[],
  newList: readonly ChecklistItem[],
  occurrence: Task,
  projectId: string | null,
): RecordWrite[] {
  const children = liveTaskTree(engine).children(occurrence.id);
  if (children.length !== oldList.length) return [];
  for (let i = 0; i < oldList.length; i++) {
    const child = children.find((c) => c.id === checklistId(occurrence.id, i));
    const item = oldList[i] as ChecklistItem;
    if (!child || child.done || child.title !== item.title || child.effort !== (item.effort ?? null)) return [];
    if (hasLiveWork(engine, child.id)) return [];
  }
  const writes: RecordWrite[] = [];
  const now = engine.now();
  let key = "";
  for (let i = 0; i < Math.max(oldList.length, newList.length); i++) {
    key = keyAfter(key);
    const id = checklistId(occurrence.id, i);
    const next = newList[i];
    const old = oldList[i];
    if (next && old) {
      const fields: Record<string, unknown> = {};
      if (next.title !== old.title) fields.title = next.title;
      if ((next.effort ?? null) !== (old.effort ?? null)) fields.effort = next.effort ?? null;
      if (Object.keys(fields).length > 0) writes.push({ type: "task", id, fields });
    } else if (next) {
      const existing = engine.get("task", id);
      const fields: Record<string, unknown> = {
        title: next.title,
        description: "",
        project_id: projectId,
        parent_id: occurrence.id,
        priority: 4,
        effort: next.effort ?? null,
        due: null,
        order: key,
      };
      if (existing) Object.assign(fields, { done: false, done_at: null, status: null, deleted_at: null });
      writes.push({ type: "task", id, fields: existing ? fields : { created_at: now, ...fields } });
    } else {
      writes.push({ type: "task", id, fields: { deleted_at: now } });
    }
  }
  return writes;
}

/** For a future open occurrence: the checklist and project changes its subtasks follow. */
export function carryToChildren(engine: RecordEngine, routine: Routine, changes: RoutineChanges, occurrence: Task): RecordWrite[] {
  const writes: RecordWrite[] = [];
  const projectId = changes.projectId !== undefined ? changes.projectId : routine.projectId;
  if (changes.subtasks !== undefined) {
    writes.push(...checklistUpdateWrites(engine, routine.subtasks, changes.subtasks, occurrence, projectId));
  }
  if (changes.projectId !== undefined) {
    const tree = liveTaskTree(engine);
    const seen = new Set<string>([occurrence.id]);
    const queue = [occurrence.id];
    while (queue.length > 0) {
      const parent = queue.shift() as string;
      for (const t of tree.children(parent)) {
        if (seen.has(t.id)) continue;
        seen.add(t.id);
        queue.push(t.id);
        if (!t.done && t.projectId !== changes.projectId) writes.push({ type: "task", id: t.id, fields: { project_id: changes.projectId } });
      }
    }
  }
  return mergeWrites(writes);
}

/** Joins writes to the same record, later fields winning, in first-seen order. */
export function mergeWrites(writes: readonly RecordWrite[]): RecordWrite[] {
  const byKey = new Map<string, RecordWrite>();
  for (const w of writes) {
    const key = `${w.type}\u0000${w.id}`;
    const held = byKey.get(key);
    byKey.set(key, held ? { ...held, fields: { ...held.fields, ...w.fields } } : { ...w, fields: { ...w.fields } });
  }
  return [...byKey.values()];
}

/** The live stored occurrences of a routine. */
export function storedOccurrencesOf(engine: RecordEngine, routineId: string): Task[] {
  return liveTasks(engine).filter((t) => t.routineId === routineId);
}

/**
 * Resets the given occurrence-level fields of open occurrences to the series,
 * keeping what each holds on its own. The flags that protect own values are
 * written on the plain engine, so an undo leaves them be.
 */
export async function resetOccurrences(
  engine: RecordEngine,
  routine: Routine,
  changes: RoutineChanges,
  occurrences: readonly Task[],
  today: string,
  extra: (task: Task) => Record<string, unknown> = () => ({}),
): Promise<RecordWrite[]> {
  const writes: RecordWrite[] = [];
  const protects: RecordWrite[] = [];
  for (const task of occurrences) {
    const future = isFuture(task, today);
    const fields = extra(task);
    if (!task.done && !task.skipped) {
      const { reset, protect } = resetAndProtect(routine, changes, task, future);
      if (Object.keys(protect).length > 0) protects.push({ type: "task", id: task.id, fields: protect });
      Object.assign(fields, reset);
    }
    if (Object.keys(fields).length > 0) writes.push({ type: "task", id: task.id, fields });
    if (future) writes.push(...carryToChildren(engine, routine, changes, task));
  }
  if (protects.length > 0) await plainEngine(engine).setMany(protects);
  return mergeWrites(writes);
}
