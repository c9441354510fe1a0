// Occurrences: the dated tasks of a routine, computed until something touches
// them. A stored occurrence follows the series field by field unless it holds
// its own value.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { parseStamp } from "../../../../core/data/clock";
import { hashId } from "../../../../core/data/hashId";
import { cached, versionsOf } from "../engineAccess";
import { archivedProjectIds, liveTask, liveTasks } from "../records/queries";
import { isOccurrence, type Slot, type Task } from "../records/task";
import { occurrenceId, parseOccurrenceId } from "./ids";
import { ownCell, SERIES_FIELDS, toRoutine, type Routine, type SeriesField } from "./routine";

interface RoutineTables {
  /** Every readable routine, trashed ones included. */
  byId: Map<string, Routine>;
  /** Live routines by the hash of their id. */
  byHash: Map<string, Routine>;
  live: Routine[];
}

export function routineTables(engine: RecordEngine): RoutineTables {
  return cached(engine, "routines", versionsOf(engine, "routine"), () => {
    const byId = new Map<string, Routine>();
    const byHash = new Map<string, Routine>();
    const live: Routine[] = [];
    for (const record of engine.all("routine")) {
      const routine = toRoutine(record);
      if (!routine) continue;
      byId.set(routine.id, routine);
      if (routine.live) {
        live.push(routine);
        byHash.set(hashId(routine.id), routine);
      }
    }
    live.sort(compareRoutines);
    return { byId, byHash, live };
  });
}

const collator = new Intl.Collator();

/** Routine order: title (locale order), then id. */
export function compareRoutines(a: Routine, b: Routine): number {
  return collator.compare(a.title, b.title) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
}

/** The readable routine with this id, live or trashed. */
export function getRoutine(engine: RecordEngine, id: string): Routine | undefined {
  return routineTables(engine).byId.get(id);
}

/** The live routine with this id. */
export function liveRoutine(engine: RecordEngine, id: string): Routine | undefined {
  const r = getRoutine(engine, id);
  return r && r.live ? r : undefined;
}

export function liveRoutines(engine: RecordEngine): Routine[] {
  return routineTables(engine).live;
}

/** Live routines outside archived projects, by title then id. */
export function activeRoutines(engine: RecordEngine): Routine[] {
  return cached(engine, "activeRoutines", versionsOf(engine, "routine", "project"), () => {
    const archived = archivedProjectIds(engine);
    return liveRoutines(engine).filter((r) => r.projectId === null || !archived.has(r.projectId));
  });
}

/** The routine and date an occurrence id stands for, or null when no routine gives back exactly that id. */
export function occurrenceTarget(engine: RecordEngine, id: string): { routine: Routine; date: string } | null {
  const parsed = parseOccurrenceId(id);
  if (!parsed) return null;
  const { byId, byHash } = routineTables(engine);
  const candidates = parsed.hash !== undefined ? [byHash.get(parsed.hash), byId.get(`h${parsed.hash}`)] : [byId.get(parsed.routineId)];
  for (const routine of candidates) {
    if (routine && occurrenceId(routine.id, parsed.date) === id) return { routine, date: parsed.date };
  }
  return null;
}

export type OccurrenceIndex = Map<string, Map<string, Task>>;

/**
 * Routine id → date → the stored occurrence. When two records claim one date,
 * a migrated task (id not "occ-") wins over an "occ-" record, then the smaller id.
 */
export function indexOccurrences(tasks: Iterable<Task>): OccurrenceIndex {
  const index: OccurrenceIndex = new Map();
  for (const task of tasks) {
    if (task.routineId === null || task.occurrence === null) continue;
    let byDate = index.get(task.routineId);
    if (!byDate) index.set(task.routineId, (byDate = new Map()));
    const held = byDate.get(task.occurrence);
    if (!held || prefers(task, held)) byDate.set(task.occurrence, task);
  }
  return index;
}

function prefers(a: Task, b: Task): boolean {
  const aOcc = a.id.startsWith("occ-");
  const bOcc = b.id.startsWith("occ-");
  if (aOcc !== bOcc) return !aOcc;
  return a.id < b.id;
}

/** The index over all live tasks. */
export function occurrenceIndex(engine: RecordEngine): OccurrenceIndex {
  return cached(engine, "occurrenceIndex", versionsOf(engine, "task"), () => indexOccurrences(liveTasks(engine)));
}

/** The stored occurrence of a routine on a date, if any. */
export function storedOccurrence(index: OccurrenceIndex, routineId: string, date: string): Task | undefined {
  return index.get(routineId)?.get(date);
}

/** The series fields of a new occurrence, as record fields. */
export function occurrenceFields(routine: Routine, date: string): Record<string, unknown> {
  return {
    title: routine.title,
    description: routine.description,
    project_id: routine.projectId,
    priority: routine.priority,
    effort: routine.effort,
    frog: routine.frog,
    calendar_id: routine.calendarId,
    reminders: routine.reminders,
    no_xp: routine.noXp,
    routine_id: routine.id,
    occurrence: date,
    due: null,
    due_time: null,
    parent_id: null,
    sprint_id: null,
  };
}

/** What a revived or new occurrence starts from: not moved, not skipped, not done. */
export const RESET_FIELDS: Readonly<Record<string, unknown>> = {
  at_date: null,
  at_time: null,
  at_duration: null,
  skipped: false,
  done: false,
  done_at: null,
  status: null,
  started_at: null,
};

/** The time slot of an occurrence: its own time or the routine's, or none. */
export function slotOf(task: Pick<Task, "atTime" | "atDuration">, routine: Routine): Slot | null {
  const time = task.atTime ?? routine.time;
  if (time === null) return null;
  return { time, duration: task.atDuration ?? routine.duration, zone: routine.tz };
}

const NO_CLOCKS: { readonly [field: string]: string } = Object.freeze({});
const NO_OWN: readonly string[] = Object.freeze([]);

/**
 * The occurrence of a date computed from the routine alone: the view that
 * `occurrenceFields` and `RESET_FIELDS` would read as, built directly because
 * lists and the calendar make many of them.
 */
export function virtualOccurrence(routine: Routine, date: string): Task {
  return {
    id: occurrenceId(routine.id, date),
    title: routine.title,
    description: routine.description,
    projectId: routine.projectId,
    noteId: null,
    due: date,
    dueTime: null,
    tz: null,
    calendarId: routine.calendarId,
    sprintId: null,
    start: null,
    status: null,
    boardOrder: null,
    parentId: null,
    bossWeek: null,
    priority: routine.priority,
    done: false,
    doneAt: null,
    order: "",
    duration: null,
    reminders: routine.reminders,
    effort: routine.effort,
    frog: routine.frog,
    startedAt: null,
    noXp: routine.noXp,
    resumeNote: null,
    repeat: null,
    repeatPaused: false,
    subtasksPending: false,
    routineId: routine.id,
    occurrence: date,
    atDate: null,
    atTime: null,
    atDuration: null,
    skipped: false,
    createdAt: null,
    deletedAt: null,
    virtual: true,
    slot: routine.time === null ? null : { time: routine.time, duration: routine.duration, zone: routine.tz },
    missedEarlier: 0,
    ownFields: NO_OWN,
    clocks: NO_CLOCKS,
  };
}

function deviceOf(stamp: string): string {
  return parseStamp(stamp).device;
}

/**
 * Whether a stored occurrence keeps its own value of a series field, judged
 * from the stamps of the field (F), its flag (W) and the `occurrence` cell (O).
 */
export function isOwnField(task: Task, field: SeriesField, routine: Routine): boolean {
  const f = task.clocks[field];
  const w = task.clocks[ownCell(field)];
  const o = task.clocks.occurrence;
  if (w !== undefined && (o === undefined || w >= o)) {
    // An edit on another device that did not set the flag still counts.
    return ownFlag(task, field) || (f !== undefined && f > w && deviceOf(f) !== deviceOf(w));
  }
  if (f === undefined) return false;
  if (o === undefined || f > o) return true;
  if (f === o && field === "title") {
    const routineTitle = routine.clocks.title;
    return task.title !== routine.title && (routineTitle === undefined || routineTitle < o);
  }
  return false;
}

function ownFlag(task: Task, field: SeriesField): boolean {
  return task.ownFields.includes(field);
}

/** Each series field's property, named alike on a task and on its routine. */
const SERIES_KEYS: Record<SeriesField, keyof Task & keyof Routine> = {
  title: "title",
  description: "description",
  project_id: "projectId",
  priority: "priority",
  effort: "effort",
  frog: "frog",
  no_xp: "noXp",
};

/** A stored occurrence seen through its routine. */
export function mergeOccurrence(task: Task, routine: Routine): Task {
  const merged: Record<string, unknown> = { ...task };
  if (!task.done && !task.skipped) {
    for (const field of SERIES_FIELDS) {
      if (!isOwnField(task, field, routine)) merged[SERIES_KEYS[field]] = routine[SERIES_KEYS[field]];
    }
  }
  merged.calendarId = routine.calendarId;
  merged.reminders = routine.reminders;
  merged.slot = slotOf(task, routine);
  return merged as unknown as Task;
}

/** The merged view of the stored occurrence, or the virtual one. */
export function occurrenceTask(routine: Routine, date: string, stored?: Task): Task {
  return stored ? mergeOccurrence(stored, routine) : virtualOccurrence(routine, date);
}

/** An open stored occurrence merged with its live routine; other tasks unchanged. */
export function resolveStored(engine: RecordEngine, task: Task): Task {
  if (!isOccurrence(task) || task.virtual) return task;
  const routine = liveRoutine(engine, task.routineId as string);
  return routine ? mergeOccurrence(task, routine) : task;
}

/** The routine of an occurrence, live or trashed. */
export function routineOf(engine: RecordEngine, task: Task): Routine | undefined {
  return task.routineId === null ? undefined : getRoutine(engine, task.routineId);
}

/** A task by id: stored (merged with its routine) or the virtual occurrence the id names. */
export function resolveTask(engine: RecordEngine, id: string): Task | null {
  const stored = liveTask(engine, id);
  if (stored) return resolveStored(engine, stored);
  const target = occurrenceTarget(engine, id);
  if (!target) return null;
  const held = storedOccurrence(occurrenceIndex(engine), target.routine.id, target.date);
  return occurrenceTask(target.routine, target.date, held);
}

/** Whether the engine holds a live stored task with this id. */
export function hasLiveTask(engine: RecordEngine, id: string): boolean {
  const r = engine.get("task", id);
  return r !== undefined && isLive(r);
}
