// What the Time tab shows, computed from worked time in a project scope:
// hours per day by project, hours per week, the hours of the day worked
// most, and how long each size takes.
import { addDays, localDateOf, weekdayOf } from "../../../lib/dates/calendar";
import { formatTime } from "../../../lib/dates/format";
import type { GameData, MetricsProject } from "../../progress";
import { sizeTimes, type SizeTimes } from "./sizes";
import { bestWindow, hasWorked, inScope, minutesByHour, projectSeries, sharedMinutesByDay, totalByDay, unionMinutes, workedIntervals, type ProjectSeries } from "./worked";

const DAY_MS = 86_400_000;

export interface TimeTab {
  empty: boolean;
  days: string[];
  daily: ProjectSeries[];
  dailyTotal: number;
  weeks: string[];
  weekly: ProjectSeries[];
  hours: number[];
  best: number | null;
  perActiveDay: number;
  activeDays: number;
  sizes: SizeTimes;
  open: OpenEnded;
}

export function lastDays(today: string, n: number): string[] {
  return Array.from({ length: n }, (_, i) => addDays(today, i - n + 1));
}

/** The first day of the week holding `date`. */
export function weekOf(date: string, weekStart: number): string {
  return addDays(date, -((weekdayOf(date) - weekStart + 7) % 7));
}

const cache = new WeakMap<GameData, Map<string, TimeTab>>();

/** The tab's figures; the same records, scope and minute give the same figures, so they are kept until either changes. */
export function timeTab(data: GameData, now: number, scope: MetricsProject, weekStart: number, nameOf: (project: string) => string): TimeTab {
  const key = `${scope === undefined ? "*" : String(scope)}|${weekStart}|${Math.floor(now / 60_000)}`;
  let held = cache.get(data);
  if (!held) cache.set(data, (held = new Map()));
  const hit = held.get(key);
  if (hit) return hit;
  if (held.size > 8) held.clear();
  const tab = computeTimeTab(data, now, scope, weekStart, nameOf);
  held.set(key, tab);
  return tab;
}

function computeTimeTab(data: GameData, now: number, scope: MetricsProject, weekStart: number, nameOf: (project: string) => string): TimeTab {
  // Nothing charted reaches back further than the 12 weeks of the weekly chart (or 90 days of hours).
  const recent = workedIntervals(data, now, { since: now - 91 * DAY_MS, scope });
  const perProject = sharedMinutesByDay(recent);
  const today = localDateOf(now);
  const days = lastDays(today, 30);
  const daily = projectSeries(perProject, days, nameOf);
  const totals = totalByDay(perProject);
  const dailyTotal = days.reduce((sum, d) => sum + (totals.get(d) ?? 0), 0);

  const thisWeek = weekOf(today, weekStart);
  const weeks = Array.from({ length: 12 }, (_, i) => addDays(thisWeek, (i - 11) * 7));
  const perProjectWeek = new Map<string, Map<string, number>>();
  for (const [project, byDay] of perProject) {
    const byWeek = new Map<string, number>();
    for (const [date, m] of byDay) byWeek.set(weekOf(date, weekStart), (byWeek.get(weekOf(date, weekStart)) ?? 0) + m);
    perProjectWeek.set(project, byWeek);
  }
  const weekly = projectSeries(perProjectWeek, weeks, nameOf);

  const hours = minutesByHour(recent, now - 90 * DAY_MS);
  const active = days.filter((d) => (totals.get(d) ?? 0) > 0);
  const perActiveDay = active.length > 0 ? active.reduce((s, d) => s + totals.get(d)!, 0) / active.length / 60 : 0;
  const sizes = sizeTimes(data, now, (projectId) => {
    const project = projectId !== null && data.projects.has(projectId) ? projectId : "inbox";
    return inScope(project, scope);
  });
  const empty = recent.length === 0 && !hasWorked(data, now, scope);
  return { empty, days, daily, dailyTotal, weeks, weekly, hours, best: bestWindow(hours), perActiveDay, activeDays: active.length, sizes, open: openEndedWork(data, now, scope) };
}

/** "9:00–11:00 AM": a shared AM/PM written once. */
export function windowText(hour: number): string {
  const from = formatTime(hour, 0);
  const to = formatTime((hour + 2) % 24, 0);
  const suffix = /\s?[AP]M$/i.exec(from)?.[0];
  if (suffix && to.endsWith(suffix)) return `${from.slice(0, -suffix.length)}–${to}`;
  return `${from}–${to}`;
}

export interface OpenEndedRow {
  taskId: string;
  title: string;
  done: boolean;
  blocks: number;
  minutes: number;
}

export interface OpenEnded {
  /** Their minutes together, each minute once. */
  minutes: number;
  count: number;
  top: OpenEndedRow[];
}

// The open-ended tasks, read once per set of task views: a new block leaves them as they were.
const openEndedIds = new WeakMap<GameData["live"], string[]>();

function openEndedTasks(data: GameData): string[] {
  let ids = openEndedIds.get(data.live);
  if (!ids) {
    ids = [];
    for (const t of data.live.values()) if (t.effort === "open") ids.push(t.id);
    openEndedIds.set(data.live, ids);
  }
  return ids;
}

/** Open-ended tasks with calendar time in the scope: their union and the eight with the most time. */
export function openEndedWork(data: GameData, now: number, scope: MetricsProject): OpenEnded {
  const intervals = workedIntervals(data, now, { scope, taskIds: openEndedTasks(data) });
  const byTask = new Map<string, number>();
  for (const iv of intervals) byTask.set(iv.taskId, (byTask.get(iv.taskId) ?? 0) + (iv.end - iv.start) / 60_000);
  const rows: OpenEndedRow[] = [...byTask].map(([taskId, minutes]) => {
    const task = data.live.get(taskId)!;
    return { taskId, title: task.title, done: task.done, blocks: data.blocksByTask.get(taskId)?.size ?? 0, minutes };
  });
  rows.sort((a, b) => b.minutes - a.minutes || (a.taskId < b.taskId ? -1 : 1));
  return { minutes: unionMinutes(intervals), count: rows.length, top: rows.slice(0, 8) };
}
