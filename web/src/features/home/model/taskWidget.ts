// What a task list widget shows: its title and link, its rows, and how many
// more there are. Built on the task lists, so a widget agrees with the page
// its title links to.
import type { RecordEngine } from "../../../core/data/engine";
import { addDays } from "../../../lib/dates/calendar";
import {
  allBlocks,
  blockStart,
  blocksByDay,
  clockOf,
  buildTaskList,
  compareByDue,
  dayTasks,
  liveTaskTree,
  projectTables,
  slotBlocks,
  visibleTasks,
  withRoutines,
  type AddContext,
  type Block,
  type Project,
  type Task,
} from "../../tasks";

export const TASK_FILTERS = ["today", "overdue", "upcoming", "inbox", "project", "priority"] as const;
export type TaskFilter = (typeof TASK_FILTERS)[number];

export const TASK_FILTER_LABELS: Record<TaskFilter, string> = {
  today: "Today (and overdue)",
  overdue: "Overdue",
  upcoming: "Upcoming (next 14 days)",
  inbox: "Inbox",
  project: "A project",
  priority: "By priority",
};

export interface TaskWidgetConfig {
  title: string;
  filter: TaskFilter;
  projectId: string | null;
  priority: number;
  limit: number;
}

const intIn = (v: unknown, lo: number, hi: number, fallback: number): number =>
  typeof v === "number" && Number.isInteger(v) && v >= lo && v <= hi ? v : fallback;

export function readTaskConfig(config: Record<string, unknown>): TaskWidgetConfig {
  return {
    title: typeof config.title === "string" ? config.title : "",
    filter: TASK_FILTERS.includes(config.filter as TaskFilter) ? (config.filter as TaskFilter) : "today",
    projectId: typeof config.project_id === "string" && config.project_id !== "" ? config.project_id : null,
    priority: intIn(config.priority, 1, 4, 1),
    limit: intIn(config.limit, 1, 100, 10),
  };
}

export interface TaskWidgetRow {
  task: Task;
  parent: Task | null;
  block: Block | null;
  /** The block's start in the user's time format, or null. */
  blockTime: string | null;
  showDue: boolean;
}

export interface TaskWidgetModel {
  title: string;
  /** Where the title and "<n> more…" lead. */
  link: string | null;
  rows: TaskWidgetRow[];
  more: number;
  /** The chosen project, when the filter names one; null when it is gone or not chosen. */
  project?: Project | null;
  /** What "Add a task" starts with; null: no add button. */
  add: AddContext | null;
}

export function defaultTaskTitle(c: TaskWidgetConfig, project: Project | null | undefined): string {
  if (c.filter === "project") return project?.name ?? "Project";
  if (c.filter === "priority") return c.priority === 1 ? "Priority 1" : `Priority 1–${c.priority}`;
  return { today: "Today", overdue: "Overdue", upcoming: "Upcoming", inbox: "Inbox" }[c.filter];
}

function linkOf(c: TaskWidgetConfig): string | null {
  if (c.filter === "today" || c.filter === "overdue") return "/today";
  if (c.filter === "upcoming") return "/upcoming";
  if (c.filter === "inbox") return "/inbox";
  if (c.filter === "project") return c.projectId ? `/project/${encodeURIComponent(c.projectId)}` : null;
  return null;
}

function rowsOf(engine: RecordEngine, c: TaskWidgetConfig, today: string, now: number, zone: string | null): TaskWidgetRow[] {
  const tree = liveTaskTree(engine);
  const row = (task: Task, block: Block | null = null, showDue = true): TaskWidgetRow => ({
    task,
    parent: tree.parent(task.id),
    block,
    blockTime: block ? clockOf(blockStart(block, zone)) : null,
    showDue,
  });
  if (c.filter === "inbox" || c.filter === "project") {
    if (c.filter === "project" && !c.projectId) return [];
    const list = buildTaskList(engine, c.filter, { today, now, zone, ...(c.projectId ? { projectId: c.projectId } : {}) });
    return list.sections.flatMap((s) => s.rows.map((r) => row(r.task)));
  }
  if (c.filter === "priority") {
    return withRoutines(engine, visibleTasks(engine), { today, current: true, overdue: true })
      .filter((t) => !t.done && t.priority <= c.priority)
      .sort((a, b) => a.priority - b.priority || compareByDue(a, b))
      .map((t) => row(t));
  }
  const through = c.filter === "overdue" ? addDays(today, -1) : c.filter === "upcoming" ? addDays(today, 14) : today;
  const options = c.filter === "upcoming" ? { today, through, overdue: false } : { today: through, overdue: true };
  // Paused repeating tasks have no dates to list them by.
  const open = withRoutines(engine, visibleTasks(engine), options).filter((t) => !t.done && !(t.repeat !== null && t.repeatPaused));
  const byDay = blocksByDay([...allBlocks(engine, zone), ...slotBlocks(open)], zone);
  const overdue = open.filter((t) => t.due !== null && t.due < today);
  if (c.filter === "overdue") return overdue.sort(compareByDue).map((t) => row(t));
  if (c.filter === "today") {
    overdue.sort((a, b) => a.priority - b.priority || compareByDue(a, b));
    const day = dayTasks(open, today, byDay, new Set(overdue.map((t) => t.id)), zone);
    return [...overdue.map((t) => row(t, byDay.get(today)?.get(t.id) ?? null)), ...day.map((r) => row(r.task, r.block, r.task.due !== today))];
  }
  const seen = new Set<string>();
  const out: TaskWidgetRow[] = [];
  for (let d = 1; d <= 14; d++) {
    const date = addDays(today, d);
    for (const r of dayTasks(open, date, byDay, seen, zone)) {
      seen.add(r.task.id);
      out.push(row(r.task, r.block));
    }
  }
  return out;
}

export function taskWidget(engine: RecordEngine, config: Record<string, unknown>, today: string, now: number, zone: string | null): TaskWidgetModel {
  const c = readTaskConfig(config);
  const project = c.filter === "project" ? (c.projectId ? (projectTables(engine).liveById.get(c.projectId) ?? null) : null) : undefined;
  const all = project === null ? [] : rowsOf(engine, c, today, now, zone);
  const add: AddContext | null =
    c.filter === "today" ? { due: today } : c.filter === "inbox" ? { projectId: null } : c.filter === "project" ? (project ? { projectId: project.id } : null) : c.filter === "overdue" ? null : {};
  return {
    title: c.title.trim() !== "" ? c.title : defaultTaskTitle(c, project),
    link: linkOf(c),
    rows: all.slice(0, c.limit),
    more: Math.max(0, all.length - c.limit),
    ...(project !== undefined ? { project } : {}),
    add,
  };
}
