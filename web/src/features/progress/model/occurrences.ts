// Completion occurrences: each finished piece of work under one key, so that
// the same completion counts once on every device however it was recorded.
// "task:<id>" for a plain task; "rep:<series>:<date>" for a routine
// occurrence, a subtask of a repeating task, or an older completion record.
import { isCalendarDate } from "../../../lib/dates/calendar";
import { effortPoints, isOccurrence, toEffort, type Effort, type Task } from "../../tasks";
import type { EngineRecord } from "../../../core/data/record";
import type { GameData, GameRecords } from "./gameData";
import { sortedFrom } from "../../../lib/sortedFrom";

export interface CompletionOccurrence {
  key: string;
  kind: "task" | "rep";
  taskId: string;
  task: Task | null;
  doneAt: number;
  due: string | null;
  effort: Effort | null;
  points: number;
  frog: boolean;
  started: boolean;
  projectId: string | null;
  sprintId: string | null;
  title: string;
  subtask: boolean;
  createdAt: number | null;
  inbox: boolean;
  noXp: boolean | null;
}

const MAX_WALK = 64;

const text = (v: unknown): string | null => (typeof v === "string" ? v : null);
const num = (v: unknown): number | null => (typeof v === "number" && Number.isFinite(v) ? v : null);
const bool = (v: unknown): boolean | null => (typeof v === "boolean" ? v : null);
const dateOrNull = (v: unknown): string | null => (isCalendarDate(v) ? v : null);

const repeats = (t: Task): boolean => t.repeat !== null || isOccurrence(t);

/** The nearest live ancestor that repeats, or null; gives up after 64 steps, at a gap or a cycle. */
function repeatingAncestor(task: Task, data: Pick<GameRecords, "live">): Task | null {
  let parentId = task.parentId;
  for (let step = 0; step < MAX_WALK && parentId !== null; step++) {
    if (parentId === task.id) return null;
    const parent = data.live.get(parentId);
    if (!parent) return null;
    if (repeats(parent)) return parent;
    parentId = parent.parentId;
  }
  return null;
}

function isInbox(projectId: string | null, data: Pick<GameRecords, "projects">): boolean {
  return projectId === null || !data.projects.has(projectId);
}

function fromTask(task: Task, data: GameRecords, ancestor: Task | null): CompletionOccurrence | null {
  if (!task.done || task.doneAt === null || task.repeat !== null) return null;
  let key: string;
  let kind: "task" | "rep" = "rep";
  let due = task.due;
  if (isOccurrence(task)) {
    const routine = data.routines.get(task.routineId as string);
    key = `rep:${routine?.migratedFrom ?? task.routineId}:${task.occurrence}`;
    due = task.occurrence;
  } else if (ancestor) key = `rep:${task.id}:${ancestor.occurrence ?? ancestor.due ?? ""}`;
  else {
    key = `task:${task.id}`;
    kind = "task";
  }
  return {
    key,
    kind,
    taskId: task.id,
    task,
    doneAt: task.doneAt,
    due,
    effort: task.effort,
    points: effortPoints(task.effort),
    frog: task.frog,
    started: task.startedAt !== null,
    projectId: task.projectId,
    sprintId: task.sprintId,
    title: task.title,
    subtask: task.parentId !== null,
    createdAt: kind === "task" ? task.createdAt : null,
    inbox: isInbox(task.projectId, data),
    noXp: task.noXp,
  };
}

type Fields = { readonly [field: string]: unknown };

function fromLegacy(fields: Fields, fallbackDue: string | null, data: GameRecords, subtask: boolean, parent: CompletionOccurrence | null): CompletionOccurrence | null {
  const taskId = text(subtask ? fields.id : fields.task_id);
  const doneAt = num(fields.done_at);
  if (taskId === null || doneAt === null) return null;
  const task = data.tasks.get(taskId) ?? null;
  const due = dateOrNull(fields.due) ?? fallbackDue;
  const effort = fields.effort === undefined ? (task?.effort ?? null) : toEffort(fields.effort);
  const projectId = text(fields.project_id) ?? parent?.projectId ?? task?.projectId ?? null;
  const frog = bool(fields.frog) ?? task?.frog ?? false;
  return {
    key: `rep:${taskId}:${due ?? ""}`,
    kind: "rep",
    taskId,
    task,
    doneAt,
    due,
    effort,
    points: effortPoints(effort),
    frog,
    started: bool(fields.started) ?? task?.startedAt != null,
    projectId,
    sprintId: text(fields.sprint_id) ?? parent?.sprintId ?? task?.sprintId ?? null,
    title: text(fields.title) ?? task?.title ?? "",
    subtask,
    createdAt: null,
    inbox: isInbox(projectId, data),
    noXp: bool(fields.no_xp) ?? task?.noXp ?? null,
  };
}

// A task's occurrence reads only the task, its repeating ancestor, its
// project and its routine: kept per task view (views are made once per
// record) while that ancestor, the projects and the routines stay the same,
// so one completion rebuilds one occurrence.
const fromTaskCache = new WeakMap<Task, { stamp: string; ancestor: Task | null; occurrence: CompletionOccurrence | null }>();

/** The occurrence a live task gives, or null (not done, no time, or a legacy repeat). */
export function taskOccurrence(task: Task, data: GameRecords): CompletionOccurrence | null {
  const ancestor = task.parentId !== null && !isOccurrence(task) ? repeatingAncestor(task, data) : null;
  const hit = fromTaskCache.get(task);
  if (hit && hit.stamp === data.contextStamp && hit.ancestor === ancestor) return hit.occurrence;
  const occurrence = fromTask(task, data, ancestor);
  fromTaskCache.set(task, { stamp: data.contextStamp, ancestor, occurrence });
  return occurrence;
}

export const byDoneAtThenKey = (a: CompletionOccurrence, b: CompletionOccurrence): number =>
  a.doneAt - b.doneAt || (a.key < b.key ? -1 : a.key > b.key ? 1 : 0);

// The last sorted list: a write changes a few occurrences, so the next list
// is that one with those few taken out and merged back in, not a new sort.
let lastSorted: CompletionOccurrence[] = [];

const byData = new WeakMap<GameData, CompletionOccurrence[]>();

// What the last list was read from. Game data rebuilt for a new block or
// session keeps the same task views, projects, routines and completion
// records, and so the same occurrences.
let lastRead: { live: GameData["live"]; stamp: string; completions: GameData["completions"]; list: CompletionOccurrence[] } | null = null;

const sameRecords = (a: readonly unknown[], b: readonly unknown[]): boolean => a.length === b.length && a.every((r, i) => r === b[i]);

/** Every completion occurrence, one per key at its earliest `doneAt`, by `doneAt`, then key. */
export function completionOccurrences(data: GameData): CompletionOccurrence[] {
  let list = byData.get(data);
  if (!list) {
    const last = lastRead;
    list =
      last && last.live === data.live && last.stamp === data.contextStamp && sameRecords(last.completions, data.completions) ? last.list : collectOccurrences(data);
    byData.set(data, list);
    lastRead = { live: data.live, stamp: data.contextStamp, completions: data.completions, list };
  }
  return list;
}

/** The occurrences of a live legacy completion record: its own, then its subtasks', each with its place. */
export function legacyOccurrences(record: EngineRecord, data: GameRecords): { occurrence: CompletionOccurrence; index: number }[] {
  const out: { occurrence: CompletionOccurrence; index: number }[] = [];
  const main = fromLegacy(record.fields, null, data, false, null);
  if (main) out.push({ occurrence: main, index: -1 });
  const subs = record.fields.subtasks;
  if (!Array.isArray(subs)) return out;
  for (let i = 0; i < subs.length; i++) {
    const s: unknown = subs[i];
    if (typeof s !== "object" || s === null || Array.isArray(s)) continue;
    const o = fromLegacy(s as Fields, main?.due ?? dateOrNull(record.fields.due), data, true, main);
    if (o) out.push({ occurrence: o, index: i });
  }
  return out;
}

/**
 * Which of two occurrences under one key stands: the earlier; at the same
 * instant a task's before an older completion record's, then by record id
 * and place, so every device keeps the same one whatever order it met them.
 */
export function compareCandidates(a: OccurrenceCandidate, b: OccurrenceCandidate): number {
  return a.occurrence.doneAt - b.occurrence.doneAt || a.rank - b.rank || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0) || a.index - b.index;
}

/** An occurrence with where it came from: rank 0 a task, 1 an older completion record (index -1 its own, else its subtask's). */
export interface OccurrenceCandidate {
  occurrence: CompletionOccurrence;
  rank: 0 | 1;
  id: string;
  index: number;
}

function collectOccurrences(data: GameData): CompletionOccurrence[] {
  // A plain task's key holds its own id, so only repeating keys can meet twice.
  const plain: CompletionOccurrence[] = [];
  const byKey = new Map<string, OccurrenceCandidate>();
  const add = (o: CompletionOccurrence | null, rank: 0 | 1, id: string, index: number): void => {
    if (!o) return;
    if (o.kind === "task") {
      plain.push(o);
      return;
    }
    const candidate = { occurrence: o, rank, id, index };
    const known = byKey.get(o.key);
    if (!known || compareCandidates(candidate, known) < 0) byKey.set(o.key, candidate);
  };
  for (const task of data.live.values()) if (task.done) add(taskOccurrence(task, data), 0, task.id, -1);
  for (const record of data.completions) for (const { occurrence, index } of legacyOccurrences(record, data)) add(occurrence, 1, record.id, index);
  for (const c of byKey.values()) plain.push(c.occurrence);
  lastSorted = sortedFrom(lastSorted, plain, byDoneAtThenKey);
  return lastSorted;
}
