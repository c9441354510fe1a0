// Reading tasks and projects from the engine. Views are rebuilt only when
// their record type changed, so pages can ask as often as they render.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { cached, plainEngine, versionsOf } from "../engineAccess";
import { compareByOrder } from "../../../../lib/orderKeys";
import { mergeByHalving } from "../../../../lib/sortedIndex";
import { isArchived, toProject, type Project } from "./project";
import { toTask, type Task } from "./task";

export const INBOX = "inbox";

interface TaskTables {
  /** Every stored task, trashed ones included. */
  all: Task[];
  /** Live tasks sorted by order key, then id. */
  live: Task[];
  liveById: Map<string, Task>;
}

interface TablesState {
  tables: TaskTables;
  /** The engine's `recordsVersion` the tables were built at. */
  version: number;
  /** Task id → its place in `all`, which only a full build moves. */
  allIndex: Map<string, number>;
}

const lastTables = new WeakMap<RecordEngine, TablesState>();

/**
 * Past this many changed tasks, and more than half of all, the tables are
 * read afresh: following costs about as much as reading every task then.
 */
const FOLLOW_LIMIT = 64;

export function taskTables(engine: RecordEngine): TaskTables {
  return cached(engine, "tasks", versionsOf(engine, "task"), () => {
    const base = plainEngine(engine);
    const last = lastTables.get(base);
    const state = (last && followed(base, last)) ?? fullTables(base, last);
    lastTables.set(base, state);
    return state.tables;
  });
}

function fullTables(engine: RecordEngine, last: TablesState | undefined): TablesState {
  const all: Task[] = [];
  const live: Task[] = [];
  const liveById = new Map<string, Task>();
  const allIndex = new Map<string, number>();
  for (const record of engine.all("task")) {
    const view = toTask(record);
    allIndex.set(view.id, all.length);
    all.push(view);
    if (isLive(record)) {
      live.push(view);
      liveById.set(view.id, view);
    }
  }
  const tables = { all, live: keptOrder(last?.tables, live, liveById) ?? live.sort(compareByOrder), liveById };
  return { tables, version: engine.recordsVersion, allIndex };
}

/**
 * The last tables with the changed tasks' new views: reading every task again
 * after each write is what made a big board lag, and an import's batches of
 * new tasks made the sidebar's recount block the page. Tasks whose order key
 * and liveness stayed keep their place; the others leave the live list and
 * the sorted newcomers are merged back in. `liveById` and `allIndex` are
 * carried over and updated in place, as they are only read through the
 * latest tables.
 */
function followed(engine: RecordEngine, last: TablesState): TablesState | undefined {
  const changes = engine.changedSince(last.version);
  if (changes === null) return undefined;
  const ids = new Set<string>();
  for (const c of changes) if (c.type === "task") ids.add(c.id);
  const { all, live, liveById } = last.tables;
  if (ids.size > FOLLOW_LIMIT && ids.size * 2 > all.length) return undefined;
  const nextAll = all.slice();
  const added: string[] = [];
  const inPlace = new Map<string, Task>();
  const left = new Set<string>();
  const placed: Task[] = [];
  for (const id of ids) {
    const record = engine.get("task", id);
    // Deleted forever: only a full read drops it from `all`.
    if (!record) return undefined;
    const view = toTask(record);
    const nowLive = isLive(record);
    const at = last.allIndex.get(id);
    if (at === undefined) {
      added.push(id);
      nextAll.push(view);
      if (nowLive) placed.push(view);
      continue;
    }
    const before = all[at] as Task;
    nextAll[at] = view;
    const wasLive = liveById.get(id) === before;
    if (wasLive && nowLive && view.order === before.order) {
      inPlace.set(id, view);
      continue;
    }
    if (wasLive) left.add(id);
    if (nowLive) placed.push(view);
  }
  let kept: Task[];
  if (left.size === 0 && inPlace.size === 0) kept = live.slice();
  else {
    kept = [];
    for (const t of live) if (!left.has(t.id)) kept.push(inPlace.get(t.id) ?? t);
  }
  const nextLive = placed.length === 0 ? kept : mergeByHalving(kept, placed.sort(compareByOrder), compareByOrder);
  for (const id of left) liveById.delete(id);
  for (const view of inPlace.values()) liveById.set(view.id, view);
  for (const view of placed) liveById.set(view.id, view);
  added.forEach((id, i) => last.allIndex.set(id, all.length + i));
  return { tables: { all: nextAll, live: nextLive, liveById }, version: engine.recordsVersion, allIndex: last.allIndex };
}

/**
 * The last sorted list with each task's new view, when the same tasks are
 * live and none changed its order key: most writes change other fields, and
 * sorting thousands of tasks on each of them is what made pages lag.
 */
function keptOrder(last: TaskTables | undefined, live: readonly Task[], liveById: ReadonlyMap<string, Task>): Task[] | undefined {
  if (!last || last.live.length !== live.length) return undefined;
  const out: Task[] = new Array<Task>(live.length);
  for (let i = 0; i < live.length; i++) {
    const before = last.live[i] as Task;
    const now = liveById.get(before.id);
    if (!now || now.order !== before.order) return undefined;
    out[i] = now;
  }
  return out;
}

/** Live tasks sorted by order key, then id. */
export function liveTasks(engine: RecordEngine): Task[] {
  return taskTables(engine).live;
}

/** The live stored task with this id. */
export function liveTask(engine: RecordEngine, id: string): Task | undefined {
  return taskTables(engine).liveById.get(id);
}

/** Live tasks that belong to a note. */
export function tasksOfNote(engine: RecordEngine, noteId: string): Task[] {
  return liveTasks(engine).filter((t) => t.noteId === noteId);
}

interface ProjectTables {
  live: Project[];
  active: Project[];
  archived: Project[];
  archivedIds: Set<string>;
  liveById: Map<string, Project>;
}

export function projectTables(engine: RecordEngine): ProjectTables {
  return cached(engine, "projects", versionsOf(engine, "project"), () => {
    const live: Project[] = [];
    for (const record of engine.all("project")) if (isLive(record)) live.push(toProject(record));
    live.sort(compareByOrder);
    const active = live.filter((p) => !isArchived(p));
    const archived = live.filter(isArchived).sort((a, b) => (b.archivedAt ?? 0) - (a.archivedAt ?? 0));
    return {
      live,
      active,
      archived,
      archivedIds: new Set(archived.map((p) => p.id)),
      liveById: new Map(live.map((p) => [p.id, p])),
    };
  });
}

/** Live projects by order key. */
export function liveProjects(engine: RecordEngine): Project[] {
  return projectTables(engine).live;
}

/** Live projects that are not archived. */
export function activeProjects(engine: RecordEngine): Project[] {
  return projectTables(engine).active;
}

/** Archived projects, most recently archived first. */
export function archivedProjects(engine: RecordEngine): Project[] {
  return projectTables(engine).archived;
}

export function archivedProjectIds(engine: RecordEngine): Set<string> {
  return projectTables(engine).archivedIds;
}

/** For pickers: the active projects, plus the chosen one even when archived. */
export function pickerProjects(engine: RecordEngine, chosen: string | null): Project[] {
  const { active, liveById } = projectTables(engine);
  const picked = chosen ? liveById.get(chosen) : undefined;
  if (!picked || !isArchived(picked)) return active;
  return [...active, picked].sort(compareByOrder);
}

/** The task's board: its live project, else the Inbox. */
export function boardOf(engine: RecordEngine, task: Pick<Task, "projectId">): string {
  return task.projectId !== null && projectTables(engine).liveById.has(task.projectId) ? task.projectId : INBOX;
}

/**
 * Live tasks less skipped occurrences and every task that lies, itself or
 * through an ancestor, in an archived project.
 */
export function visibleTasks(engine: RecordEngine): Task[] {
  return cached(engine, "visibleTasks", versionsOf(engine, "task", "project"), () => {
    const { live, liveById } = taskTables(engine);
    const archived = archivedProjectIds(engine);
    const hidden = new Map<string, boolean>();
    const inArchived = (task: Task): boolean => {
      // Most tasks have no parent: no walk, and nothing for one to remember.
      if (task.parentId === null) return task.projectId !== null && archived.has(task.projectId);
      const seen = new Set<string>();
      const path: string[] = [];
      let result = false;
      for (let t: Task | undefined = task; t && !seen.has(t.id); t = t.parentId ? liveById.get(t.parentId) : undefined) {
        const known = hidden.get(t.id);
        if (known !== undefined) {
          result = known;
          break;
        }
        seen.add(t.id);
        path.push(t.id);
        if (t.projectId !== null && archived.has(t.projectId)) {
          result = true;
          break;
        }
      }
      for (const id of path) if (result || !hidden.has(id)) hidden.set(id, result);
      return result;
    };
    return archived.size === 0 ? live.filter((t) => !t.skipped) : live.filter((t) => !t.skipped && !inArchived(t));
  });
}

/** Not done and due set: due before today, or due today with a time before now ("HH:MM"). */
export function isOverdue(task: Pick<Task, "done" | "due" | "dueTime">, today: string, now: string): boolean {
  if (task.done || task.due === null) return false;
  if (task.due < today) return true;
  return task.due === today && task.dueTime !== null && task.dueTime < now;
}

/** By due date (undated last), then time (untimed last), then priority (1 first). */
export function compareByDue(a: Task, b: Task): number {
  if (a.due !== b.due) {
    if (a.due === null) return 1;
    if (b.due === null) return -1;
    return a.due < b.due ? -1 : 1;
  }
  if (a.dueTime !== b.dueTime) {
    if (a.dueTime === null) return 1;
    if (b.dueTime === null) return -1;
    return a.dueTime < b.dueTime ? -1 : 1;
  }
  return a.priority - b.priority;
}

/** Whether the task was completed within the last `days` days. */
export function completedWithin(task: Pick<Task, "doneAt">, days: number, now: number): boolean {
  if (days <= 0) return false;
  return task.doneAt !== null && now - task.doneAt <= days * 86_400_000;
}

export type DueState = "done" | "late" | "today" | "later";

/** How a due date reads: done, late (overdue now), today, or later. */
export function dueState(task: Pick<Task, "done" | "due" | "dueTime">, today: string, now: string): DueState {
  if (task.done) return "done";
  if (isOverdue(task, today, now)) return "late";
  return task.due === today ? "today" : "later";
}
