// What the Inbox, Today, Upcoming and project pages list: sections of rows,
// the completed tasks, and the tasks "Move the rest to tomorrow" would move.
import type { RecordEngine } from "../../../../core/data/engine";
import { addDays } from "../../../../lib/dates/calendar";
import { zonedInstant } from "../../../../lib/dates/zones";
import { allBlocks, type Block } from "../blocks/block";
import { liveTaskTree } from "../liveTree";
import type { Project } from "../records/project";
import { compareByDue, completedWithin, liveTasks, projectTables, visibleTasks } from "../records/queries";
import { taskSettings } from "../records/settings";
import type { Task } from "../records/task";
import { flattenTree, type TaskTree } from "../records/tree";
import { slotBlocks, withRoutines, type RoutineTaskOptions } from "../routines/listing";
import { blocksByDay, dayTasks, type DayRow } from "./days";

export type TaskListView = "inbox" | "today" | "upcoming" | "project";

export interface ListRow {
  task: Task;
  depth: number;
  childCount: number;
  /** The parent named on the row ("Subtask of …"). */
  parentLabel: Task | null;
  showDate: boolean;
  showProject: boolean;
  /** The day's block, shown on Today and Upcoming rows. */
  block: Block | null;
}

export interface ListSection {
  key: string;
  /** null: an untitled section. */
  title: string | null;
  tone?: "danger";
  /** An Upcoming day's date. */
  date?: string;
  rows: ListRow[];
  /** Shown instead of rows when there are none. */
  emptyText?: string;
  /** The tasks "Move all to today" moves (the Overdue section with more than one task). */
  moveAll?: Task[];
}

export interface TaskListModel {
  sections: ListSection[];
  /** Behind the collapsed toggle: "Completed", or "Done today" on Today. */
  completed: { label: string; rows: ListRow[] } | null;
  /** Every section is empty. */
  empty: boolean;
  /** Today: what "Move the rest to tomorrow" moves. */
  rest: Task[];
  /** The project of a project page; null when its id has no live project. */
  project?: Project | null;
}

export interface ListOptions {
  today: string;
  /** The engine's now, ms. */
  now: number;
  zone: string | null;
  projectId?: string;
  collapsed?: ReadonlySet<string>;
}

/** An Inbox task: no live project, and no older repeat on it or any ancestor. */
export function inboxTask(task: Task, projects: ReadonlyMap<string, unknown>, tree: TaskTree): boolean {
  if (task.projectId !== null && projects.has(task.projectId)) return false;
  if (task.repeat !== null) return false;
  return task.parentId === null || !tree.ancestors(task.id).some((a) => a.repeat !== null);
}

const pausedRepeat = (t: Task) => t.repeat !== null && t.repeatPaused;

function routineOptions(view: TaskListView, today: string, overdue: boolean): RoutineTaskOptions {
  if (view === "today") return { today, overdue };
  if (view === "upcoming") return { today, through: addDays(today, 14), overdue: false };
  return { today, current: true, overdue: true };
}

const NO_COLLAPSE: ReadonlySet<string> = new Set();

/** Rows arranged as a tree (Inbox and projects). */
function treeRows(tasks: readonly Task[], tree: TaskTree, collapsed: ReadonlySet<string>, showProject: boolean): ListRow[] {
  return flattenTree(tasks, tree, collapsed).map((r) => ({
    task: r.task,
    depth: r.depth,
    childCount: r.childCount,
    parentLabel: r.parentLabel,
    showDate: true,
    showProject,
    block: null,
  }));
}

/** Flat rows (Today and Upcoming): each names its parent. */
function flatRow(task: Task, tree: TaskTree, showDate: boolean, block: Block | null): ListRow {
  return { task, depth: 0, childCount: 0, parentLabel: tree.parent(task.id), showDate, showProject: true, block };
}

const newestDone = (a: Task, b: Task) => (b.doneAt ?? 0) - (a.doneAt ?? 0);

export function buildTaskList(engine: RecordEngine, view: TaskListView, options: ListOptions): TaskListModel {
  const { today, now, zone } = options;
  const collapsed = options.collapsed ?? NO_COLLAPSE;
  const settings = taskSettings(engine);
  const { liveById: projects } = projectTables(engine);
  const tree = liveTaskTree(engine);
  const base = view === "project" ? liveTasks(engine) : visibleTasks(engine);
  const all = withRoutines(engine, base, routineOptions(view, today, settings.todayIncludesOverdue));
  const open = all.filter((t) => !t.done);
  const done = all.filter((t) => t.done);

  if (view === "inbox" || view === "project") {
    const project = view === "project" ? (projects.get(options.projectId ?? "") ?? null) : undefined;
    if (view === "project" && !project) return { sections: [], completed: null, empty: true, rest: [], project: null };
    const belongs = (t: Task) => (project ? t.projectId === project.id : inboxTask(t, projects, tree));
    const rows = treeRows(open.filter(belongs), tree, collapsed, view !== "project");
    const finished = done.filter((t) => belongs(t) && completedWithin(t, settings.showCompletedDays, now)).sort(newestDone);
    return {
      sections: [{ key: view, title: null, rows }],
      completed: finished.length > 0 ? { label: "Completed", rows: treeRows(finished, tree, NO_COLLAPSE, view !== "project") } : null,
      empty: rows.length === 0,
      rest: [],
      ...(project !== undefined ? { project } : {}),
    };
  }

  const dated = open.filter((t) => !pausedRepeat(t));
  const blocks = [...allBlocks(engine, zone), ...slotBlocks(dated)];
  const byDay = blocksByDay(blocks, zone);

  if (view === "today") {
    const sections: ListSection[] = [];
    const todayBlocks = byDay.get(today);
    const overdue = settings.todayIncludesOverdue
      ? dated.filter((t) => t.due !== null && t.due < today).sort((a, b) => a.priority - b.priority || compareByDue(a, b))
      : [];
    if (overdue.length > 0) {
      sections.push({
        key: "overdue",
        title: "Overdue",
        tone: "danger",
        rows: overdue.map((t) => flatRow(t, tree, true, todayBlocks?.get(t.id) ?? null)),
        ...(overdue.length > 1 ? { moveAll: overdue } : {}),
      });
    }
    const day = dayTasks(dated, today, byDay, new Set(overdue.map((t) => t.id)), zone);
    sections.push({
      key: "today",
      title: overdue.length > 0 ? "Today" : null,
      rows: day.map((r) => flatRow(r.task, tree, r.task.due !== today, r.block)),
    });
    const midnight = zonedInstant(today, "00:00", null);
    const doneToday = done.filter((t) => t.doneAt !== null && t.doneAt >= midnight).sort(newestDone);
    const rest = [...overdue, ...day.map((r) => r.task).filter((t) => t.due !== null && t.due <= today)];
    return {
      sections,
      completed: doneToday.length > 0 ? { label: "Done today", rows: doneToday.map((t) => flatRow(t, tree, t.due !== today, null)) } : null,
      empty: overdue.length === 0 && day.length === 0,
      rest,
    };
  }

  // Upcoming: the next fourteen days, then Later.
  const days: { date: string; rows: DayRow[] }[] = [];
  for (let d = 1; d <= 14; d++) {
    const date = addDays(today, d);
    days.push({ date, rows: dayTasks(dated, date, byDay, new Set(), zone) });
  }
  const last = addDays(today, 14);
  const later = dated.filter((t) => t.due !== null && t.due > last).sort(compareByDue);
  const empty = later.length === 0 && days.every((d) => d.rows.length === 0);
  const sections: ListSection[] = [];
  days.forEach((d, i) => {
    if (d.rows.length === 0 && (empty || i >= 7)) return;
    sections.push({
      key: d.date,
      title: d.date,
      date: d.date,
      rows: d.rows.map((r) => flatRow(r.task, tree, r.task.due !== d.date, r.block)),
      emptyText: "Nothing planned",
    });
  });
  if (later.length > 0) sections.push({ key: "later", title: "Later", rows: later.map((t) => flatRow(t, tree, true, null)) });
  return { sections, completed: null, empty, rest: [] };
}

/** Whether a view lists a new task: its project is the view's (when it has one), and its date fits. */
export function viewShows(view: TaskListView, viewProject: string | null, task: { projectId: string | null; due: string | null }, today: string): boolean {
  if ((view === "inbox" || view === "project") && task.projectId !== viewProject) return false;
  if (view === "today") return task.due !== null && task.due <= today;
  if (view === "upcoming") return task.due !== null && task.due > today;
  return true;
}
