// The task panel beside the calendar: its filters (the synced
// `calendar_panel` group), which tasks it lists, how it sorts and groups
// them, the chips of active filters, and each task's blocks summary.
import { oneOfField, boolField, settingsSection, type Parser } from "../../../core/data/settings";
import { localDateOf } from "../../../lib/dates/calendar";
import { formatLength } from "../../../lib/dates/time";
import { blockStart, calendarTarget, type Block, type Project, type ProjectCalendarLookup, type Task } from "../../tasks";
import type { GoogleCalendar } from "./google";
import { dayLabel, timeText } from "./labels";
import { inDateBucket, matchesText, taskComparator, type DateBucket } from "../../tasks";

export type PanelShow = "all" | "unscheduled" | "scheduled";
export type PanelDate = "overdue" | "today" | "view" | "week" | "nodate";
export type PanelSort = "due" | "priority" | "project" | "title" | "created" | "duration";
export type PanelGroup = "none" | "date" | "project" | "priority";

export const INBOX_FILTER = ":inbox";
export const NO_CALENDAR_FILTER = ":none";

export interface PanelFilters {
  show: PanelShow;
  dates: PanelDate[];
  projects: string[];
  priorities: number[];
  calendars: string[];
  sprint: string;
  completed: boolean;
  sort: PanelSort;
  reverse: boolean;
  group: PanelGroup;
}

export const SHOW_OPTIONS: readonly { value: PanelShow; label: string; title: string }[] = [
  { value: "all", label: "All", title: "Every open task" },
  { value: "unscheduled", label: "No block ahead", title: "No block running or to come" },
  { value: "scheduled", label: "Block ahead", title: "Has a block running or to come" },
];

export const DATE_OPTIONS: readonly { value: PanelDate; label: string }[] = [
  { value: "overdue", label: "Overdue" },
  { value: "today", label: "Today" },
  { value: "view", label: "This view" },
  { value: "week", label: "Next 7 days" },
  { value: "nodate", label: "No date" },
];

export const SORT_OPTIONS: readonly { value: PanelSort; label: string; directions: [string, string] }[] = [
  { value: "due", label: "Due date", directions: ["Soonest first", "Latest first"] },
  { value: "priority", label: "Priority", directions: ["Highest first", "Lowest first"] },
  { value: "project", label: "Project", directions: ["Sidebar order", "Reverse order"] },
  { value: "title", label: "Title", directions: ["A–Z", "Z–A"] },
  { value: "created", label: "Recently created", directions: ["Newest first", "Oldest first"] },
  { value: "duration", label: "Duration", directions: ["Shortest first", "Longest first"] },
];

export const GROUP_OPTIONS: readonly { value: PanelGroup; label: string }[] = [
  { value: "none", label: "None" },
  { value: "date", label: "Date" },
  { value: "project", label: "Project" },
  { value: "priority", label: "Priority" },
];

export const PANEL_DEFAULTS: PanelFilters = {
  show: "all",
  dates: ["overdue", "today", "view", "nodate"],
  projects: [],
  priorities: [],
  calendars: [],
  sprint: "any",
  completed: false,
  sort: "due",
  reverse: false,
  group: "date",
};

function listOf<T>(accept: (v: unknown) => v is T): Parser<T[]> {
  return (v) => (Array.isArray(v) ? [...new Set(v.filter(accept))] : undefined);
}

const isText = (v: unknown): v is string => typeof v === "string" && v !== "";
const isDate = (v: unknown): v is PanelDate => DATE_OPTIONS.some((o) => o.value === v);
const isPriority = (v: unknown): v is number => v === 1 || v === 2 || v === 3 || v === 4;
const textField: Parser<string> = (v) => (isText(v) ? v : undefined);

export const PANEL_SETTINGS_ID = "calendar_panel";

/** The synced group of the panel's filters (the search stays in the page). */
export const calendarPanelSettings = settingsSection<PanelFilters>(PANEL_SETTINGS_ID, PANEL_DEFAULTS, {
  show: ["show", oneOfField(SHOW_OPTIONS.map((o) => o.value))],
  dates: ["dates", listOf(isDate)],
  projects: ["projects", listOf(isText)],
  priorities: ["priorities", listOf(isPriority)],
  calendars: ["calendars", listOf(isText)],
  sprint: ["sprint", textField],
  completed: ["completed", boolField],
  sort: ["sort", oneOfField(SORT_OPTIONS.map((o) => o.value))],
  reverse: ["reverse", boolField],
  group: ["group", oneOfField(GROUP_OPTIONS.map((o) => o.value))],
});

/** The filter fields, as stored. */
export const PANEL_FIELDS = ["show", "dates", "projects", "priorities", "calendars", "sprint", "completed", "sort", "reverse", "group"] as const;

/** A sprint as the panel's sprint filter needs it. */
export interface PanelSprint {
  id: string;
  name: string;
  /** First and last day, both included. */
  start: string;
  end: string;
  done: boolean;
}

export interface PanelContext {
  today: string;
  now: number;
  zone: string | null;
  visibleDays: readonly string[];
  /** Live projects in sidebar order. */
  projects: readonly Project[];
  calendars: readonly GoogleCalendar[];
  defaultCalendarId: string | null;
  projectCalendar: ProjectCalendarLookup;
  blocksOf: (taskId: string) => readonly Block[];
  sprints: readonly PanelSprint[];
  search: string;
}

/** The sprint that runs today, if any. */
export function runningSprint(sprints: readonly PanelSprint[], today: string): PanelSprint | null {
  return sprints.find((s) => !s.done && s.start <= today && today <= s.end) ?? null;
}

/**
 * The filters as used: projects and calendars that no longer exist are
 * dropped (calendars only once the list is known), an unknown sprint reads
 * as any. Nothing is written back.
 */
export function pruneFilters(filters: PanelFilters, ctx: Pick<PanelContext, "projects" | "calendars" | "sprints">): PanelFilters {
  const projectIds = new Set(ctx.projects.map((p) => p.id));
  const calendarIds = new Set(ctx.calendars.map((c) => c.id));
  const sprintKnown = ["any", "active", "backlog"].includes(filters.sprint) || ctx.sprints.some((s) => s.id === filters.sprint);
  return {
    ...filters,
    projects: filters.projects.filter((p) => p === INBOX_FILTER || projectIds.has(p)),
    calendars: ctx.calendars.length === 0 ? filters.calendars : filters.calendars.filter((c) => c === NO_CALENDAR_FILTER || calendarIds.has(c)),
    sprint: sprintKnown ? filters.sprint : "any",
  };
}

function projectKey(task: Task, ctx: PanelContext): string {
  return task.projectId !== null && ctx.projects.some((p) => p.id === task.projectId) ? task.projectId : INBOX_FILTER;
}

/** The task's calendar as the filter sees it: its resolved target when that calendar is listed, else ":none". */
export function panelCalendarOf(task: Task, ctx: Pick<PanelContext, "calendars" | "defaultCalendarId" | "projectCalendar">): string {
  const target = calendarTarget(
    { task: task.calendarId, project: task.projectId !== null ? ctx.projectCalendar(task.projectId) : null },
    ctx.defaultCalendarId,
    ctx.calendars,
  );
  return target.value !== null && ctx.calendars.some((c) => c.id === target.value) ? target.value : NO_CALENDAR_FILTER;
}

function hasBlockAhead(task: Task, ctx: PanelContext): boolean {
  return ctx.blocksOf(task.id).some((b) => blockStart(b, ctx.zone) + b.duration * 60000 > ctx.now);
}

function inPanelBucket(task: Task, bucket: PanelDate, ctx: PanelContext): boolean {
  if (bucket === "view") return task.due !== null && ctx.visibleDays.includes(task.due);
  return inDateBucket(task, bucket as DateBucket, ctx.today);
}

function sprintPasses(task: Task, sprint: string, ctx: PanelContext): boolean {
  if (sprint === "any") return true;
  const own = task.sprintId !== null && ctx.sprints.some((s) => s.id === task.sprintId) ? task.sprintId : null;
  if (sprint === "backlog") return own === null;
  if (sprint === "active") {
    const running = runningSprint(ctx.sprints, ctx.today);
    return running !== null && own === running.id;
  }
  return own === sprint;
}

/** Whether a task is listed at all: live, not an occurrence, not a paused task of the older repeating kind. */
function listable(task: Task): boolean {
  return task.routineId === null && !(task.repeat !== null && task.repeatPaused);
}

export function filterPanelTasks(tasks: readonly Task[], given: PanelFilters, ctx: PanelContext): Task[] {
  const f = pruneFilters(given, ctx);
  return tasks.filter((task) => {
    if (!listable(task)) return false;
    if (task.done && !f.completed) return false;
    if (f.show !== "all" && hasBlockAhead(task, ctx) !== (f.show === "scheduled")) return false;
    if (!sprintPasses(task, f.sprint, ctx)) return false;
    if (f.dates.length > 0 && !f.dates.some((b) => inPanelBucket(task, b, ctx))) return false;
    if (f.projects.length > 0 && !f.projects.includes(projectKey(task, ctx))) return false;
    if (f.priorities.length > 0 && !f.priorities.includes(task.priority)) return false;
    if (f.calendars.length > 0 && !f.calendars.includes(panelCalendarOf(task, ctx))) return false;
    return matchesText(task, ctx.search);
  });
}

export function sortPanelTasks(tasks: readonly Task[], f: Pick<PanelFilters, "sort" | "reverse">, ctx: Pick<PanelContext, "projects">): Task[] {
  const direction: 1 | -1 = f.reverse ? -1 : 1;
  const byDue = taskComparator("due", 1);
  let compare: (a: Task, b: Task) => number;
  if (f.sort === "project") {
    const place = new Map(ctx.projects.map((p, i) => [p.id, i]));
    const rank = (t: Task) => (t.projectId !== null && place.has(t.projectId) ? place.get(t.projectId)! : -1);
    compare = (a, b) => direction * (rank(a) - rank(b)) || byDue(a, b);
  } else if (f.sort === "duration") {
    compare = (a, b) => direction * ((a.duration ?? 30) - (b.duration ?? 30)) || byDue(a, b);
  } else {
    compare = taskComparator(f.sort, direction);
  }
  return [...tasks].sort((a, b) => compare(a, b) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

export interface PanelGroupView {
  key: string;
  /** null: one group without a heading. */
  label: string | null;
  danger?: boolean;
  colour?: string;
  tasks: Task[];
  startsCollapsed: boolean;
}

export function groupPanelTasks(tasks: readonly Task[], group: PanelGroup, ctx: PanelContext): PanelGroupView[] {
  let groups: PanelGroupView[];
  if (group === "none") {
    groups = [{ key: "all", label: null, tasks: [...tasks], startsCollapsed: false }];
  } else if (group === "date") {
    const lastVisible = ctx.visibleDays[ctx.visibleDays.length - 1] ?? ctx.today;
    const which = (t: Task): string => {
      if (t.due === null) return "nodate";
      if (t.due < ctx.today) return "overdue";
      if (t.due === ctx.today) return "today";
      if (ctx.visibleDays.includes(t.due) || t.due <= lastVisible) return "view";
      return "upcoming";
    };
    const defs: [string, string, boolean?][] = [
      ["overdue", "Overdue", true],
      ["today", "Today"],
      ["view", "Later this view"],
      ["upcoming", "Upcoming"],
      ["nodate", "No date"],
    ];
    groups = defs.map(([key, label, danger]) => ({
      key,
      label,
      ...(danger ? { danger } : {}),
      tasks: tasks.filter((t) => which(t) === key),
      startsCollapsed: key === "nodate",
    }));
  } else if (group === "project") {
    groups = [
      { key: INBOX_FILTER, label: "Inbox", tasks: tasks.filter((t) => projectKey(t, ctx) === INBOX_FILTER), startsCollapsed: false },
      ...ctx.projects.map((p) => ({
        key: p.id,
        label: p.name,
        colour: `var(--color-cat-${p.colour.key})`,
        tasks: tasks.filter((t) => t.projectId === p.id),
        startsCollapsed: false,
      })),
    ];
  } else {
    const prio = (t: Task) => (isPriority(t.priority) ? t.priority : 4);
    groups = [1, 2, 3, 4].map((n) => ({ key: `p${n}`, label: `Priority ${n}`, tasks: tasks.filter((t) => prio(t) === n), startsCollapsed: false }));
  }
  const shown = groups.filter((g) => g.tasks.length > 0);
  if (shown.length === 1) shown[0] = { ...shown[0]!, startsCollapsed: false };
  return shown;
}

export interface FilterChip {
  key: string;
  label: string;
  /** The filters without this one. */
  without: (f: PanelFilters) => PanelFilters;
}

export function panelFilterChips(f: PanelFilters, ctx: Pick<PanelContext, "projects" | "calendars" | "sprints" | "today" | "search">): FilterChip[] {
  const chips: FilterChip[] = [];
  if (ctx.search.trim() !== "") chips.push({ key: "search", label: `“${ctx.search.trim()}”`, without: (x) => x });
  if (f.show !== "all") chips.push({ key: "show", label: SHOW_OPTIONS.find((o) => o.value === f.show)!.label, without: (x) => ({ ...x, show: "all" }) });
  if (!sameMembers(f.dates, PANEL_DEFAULTS.dates)) {
    const label = f.dates.length === 0 ? "Any date" : DATE_OPTIONS.filter((o) => f.dates.includes(o.value)).map((o) => o.label).join(", ");
    chips.push({ key: "dates", label, without: (x) => ({ ...x, dates: [...PANEL_DEFAULTS.dates] }) });
  }
  for (const id of f.projects) {
    const label = id === INBOX_FILTER ? "Inbox" : (ctx.projects.find((p) => p.id === id)?.name ?? "?");
    chips.push({ key: `project:${id}`, label, without: (x) => ({ ...x, projects: x.projects.filter((p) => p !== id) }) });
  }
  if (f.priorities.length > 0) {
    const label = [...f.priorities].sort((a, b) => a - b).map((n) => `P${n}`).join(", ");
    chips.push({ key: "priorities", label, without: (x) => ({ ...x, priorities: [] }) });
  }
  for (const id of f.calendars) {
    const label = id === NO_CALENDAR_FILTER ? "No calendar" : (ctx.calendars.find((c) => c.id === id)?.summary ?? "?");
    chips.push({ key: `calendar:${id}`, label, without: (x) => ({ ...x, calendars: x.calendars.filter((c) => c !== id) }) });
  }
  if (f.sprint !== "any") {
    let label: string;
    if (f.sprint === "backlog") label = "Backlog";
    else if (f.sprint === "active") {
      const running = runningSprint(ctx.sprints, ctx.today);
      label = running ? `Active sprint (${running.name})` : "Active sprint (none running)";
    } else label = ctx.sprints.find((s) => s.id === f.sprint)?.name || "A sprint";
    chips.push({ key: "sprint", label, without: (x) => ({ ...x, sprint: "any" }) });
  }
  if (f.completed) chips.push({ key: "completed", label: "Incl. completed", without: (x) => ({ ...x, completed: false }) });
  return chips;
}

/** Every filter back to its default; the sort, its direction and the grouping stay. */
export function clearFilters(f: PanelFilters): PanelFilters {
  return { ...PANEL_DEFAULTS, dates: [...PANEL_DEFAULTS.dates], sort: f.sort, reverse: f.reverse, group: f.group };
}

/** How many filters other than the search are active. */
export function activeFilterCount(f: PanelFilters, ctx: Parameters<typeof panelFilterChips>[1]): number {
  return panelFilterChips(f, { ...ctx, search: "" }).length;
}

export function sameMembers<T>(a: readonly T[], b: readonly T[]): boolean {
  return a.length === b.length && a.every((x) => b.includes(x)) && b.every((x) => a.includes(x));
}

/** The list function of the filters: removes a member when present, else appends it. */
export function toggleMember<T>(list: readonly T[], value: T): T[] {
  return list.includes(value) ? list.filter((x) => x !== value) : [...list, value];
}

/** "<n> task(s)", and " · <k> hidden" when a filter chip is active and more open tasks exist than are shown. */
export function countLine(shown: number, all: number, chipsActive: boolean): string {
  const base = `${shown} ${shown === 1 ? "task" : "tasks"}`;
  return chipsActive && all > shown ? `${base} · ${all - shown} hidden` : base;
}

/** The minutes of the union of intervals, each cut at `until`. */
export function coveredMinutes(spans: readonly [number, number][], until: number): number {
  const cut = spans
    .map(([a, b]) => [a, Math.min(b, until)] as [number, number])
    .filter(([a, b]) => b > a)
    .sort((x, y) => x[0] - y[0]);
  let total = 0;
  let curStart = -Infinity;
  let curEnd = -Infinity;
  for (const [a, b] of cut) {
    if (a > curEnd) {
      if (curEnd > curStart) total += curEnd - curStart;
      curStart = a;
      curEnd = b;
    } else curEnd = Math.max(curEnd, b);
  }
  if (curEnd > curStart) total += curEnd - curStart;
  return Math.round(total / 60000);
}

/** The blocks line of a panel task: "2 blocks · 1 h 30 min · last today", or "… · next tomorrow 10:00". */
export function blocksSummary(blocks: readonly Block[], now: number, today: string, zone: string | null): string | null {
  if (blocks.length === 0) return null;
  const spans = blocks.map((b) => {
    const start = blockStart(b, zone);
    return [start, start + b.duration * 60000] as [number, number];
  });
  const parts = [`${blocks.length} ${blocks.length === 1 ? "block" : "blocks"}`];
  const covered = coveredMinutes(spans, now);
  if (covered > 0) parts.push(formatLength(covered));
  const started = spans.filter(([s]) => s <= now).sort((a, b) => b[0] - a[0])[0];
  if (started) parts.push(`last ${dayLabel(localDateOf(started[0]), today)}`);
  else {
    const next = spans.filter(([, e]) => e > now).sort((a, b) => a[0] - b[0])[0];
    if (next) parts.push(`next ${dayLabel(localDateOf(next[0]), today)} ${timeText(next[0])}`);
  }
  return parts.join(" · ");
}

/** The former per-device panel preferences, read into the synced fields (never the search or `show`). */
export function formerPanelFields(text: string | null): Record<string, unknown> | null {
  if (text === null) return null;
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof raw !== "object" || raw === null || Array.isArray(raw)) return null;
  const read = calendarPanelSettings.read(raw as Record<string, unknown>);
  const given = raw as Record<string, unknown>;
  const values: Partial<PanelFilters> = {};
  for (const key of PANEL_FIELDS) {
    if (key === "show" || !(key in given)) continue;
    (values as Record<string, unknown>)[key] = read[key];
  }
  return calendarPanelSettings.cells(values);
}

