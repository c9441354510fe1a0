// Worked time: the intervals of work blocks (with the slots of timed tasks)
// and of done routine slots, clipped to now, each under its task's project,
// and how they add up per day, per project and per hour of the day. A minute
// covered twice counts once; where projects overlap they share it equally.
import { localDateOf } from "../../../lib/dates/calendar";
import { projectInScope as inScope, type GameData, type MetricsProject, type WorkedInterval } from "../../progress";
import { INBOX } from "../../tasks";

export { workedIntervals, type WorkedInterval, type WorkedOptions } from "../../progress";

/** Whether any time has been worked in the scope; stops at the first. */
export function hasWorked(data: GameData, now: number, scope: MetricsProject): boolean {
  const counts = (taskId: string): boolean => {
    const task = data.live.get(taskId);
    if (!task) return false;
    return inScope(task.projectId !== null && data.projects.has(task.projectId) ? task.projectId : INBOX, scope);
  };
  for (const [taskId, set] of data.blocksByTask) {
    const first = set.intervals()[0];
    if (first && first[0] < now && counts(taskId)) return true;
  }
  for (const slot of data.slots.values()) if (slot.start < now && counts(slot.taskId)) return true;
  return false;
}

export { projectInScope as inScope } from "../../progress";

/** The next local midnight after `ms`. */
function nextMidnight(ms: number): number {
  const d = new Date(ms);
  d.setHours(24, 0, 0, 0);
  return d.getTime();
}

/** The local date of an instant, remembering the day it fell in for the next one. */
function dayFinder(): (ms: number) => { date: string; end: number } {
  let day = { date: "", start: Infinity, end: -Infinity };
  return (ms) => {
    if (ms < day.start || ms >= day.end) {
      const d = new Date(ms);
      d.setHours(0, 0, 0, 0);
      day = { date: localDateOf(ms), start: d.getTime(), end: nextMidnight(ms) };
    }
    return day;
  };
}

/**
 * Minutes per project per local date. Each stretch of time counts once; a
 * stretch several projects cover is split equally among them.
 */
export function sharedMinutesByDay(intervals: readonly WorkedInterval[]): Map<string, Map<string, number>> {
  // One sweep over the starts and ends, counting how many intervals of each project cover the moment.
  const events: { at: number; project: string; delta: 1 | -1 }[] = [];
  for (const iv of intervals) {
    if (iv.end <= iv.start) continue;
    events.push({ at: iv.start, project: iv.project, delta: 1 }, { at: iv.end, project: iv.project, delta: -1 });
  }
  events.sort((a, b) => a.at - b.at);
  const out = new Map<string, Map<string, number>>();
  const covering = new Map<string, number>();
  const dayOf = dayFinder();
  const credit = (from: number, to: number) => {
    const share = 1 / covering.size;
    for (let s = from; s < to; ) {
      const day = dayOf(s);
      const e = Math.min(to, day.end);
      const minutes = ((e - s) / 60_000) * share;
      for (const project of covering.keys()) {
        let days = out.get(project);
        if (!days) out.set(project, (days = new Map()));
        days.set(day.date, (days.get(day.date) ?? 0) + minutes);
      }
      s = e;
    }
  };
  for (let i = 0; i < events.length; ) {
    const at = events[i]!.at;
    for (; i < events.length && events[i]!.at === at; i++) {
      const { project, delta } = events[i]!;
      const n = (covering.get(project) ?? 0) + delta;
      if (n > 0) covering.set(project, n);
      else covering.delete(project);
    }
    if (covering.size > 0 && i < events.length) credit(at, events[i]!.at);
  }
  return out;
}

/** Minutes worked per local date, each minute once. */
export function totalByDay(perProject: ReadonlyMap<string, ReadonlyMap<string, number>>): Map<string, number> {
  const out = new Map<string, number>();
  for (const days of perProject.values()) for (const [date, m] of days) out.set(date, (out.get(date) ?? 0) + m);
  return out;
}

/** Minutes worked in each local hour of the day (0-23) from `from` on, each minute once. */
export function minutesByHour(intervals: readonly WorkedInterval[], from: number): number[] {
  const hours = new Array<number>(24).fill(0);
  const merged = mergeAll(intervals.map((iv) => [Math.max(iv.start, from), iv.end] as const).filter(([s, e]) => e > s));
  for (const [start, end] of merged) {
    for (let s = start; s < end; ) {
      const d = new Date(s);
      d.setMinutes(60, 0, 0);
      const e = Math.min(end, d.getTime());
      hours[new Date(s).getHours()]! += (e - s) / 60_000;
      s = e;
    }
  }
  return hours;
}

/** Minutes covered by any of the intervals, each minute once. */
export function unionMinutes(intervals: readonly WorkedInterval[]): number {
  let total = 0;
  for (const [s, e] of mergeAll(intervals.map((iv) => [iv.start, iv.end] as const))) total += e - s;
  return total / 60_000;
}

function mergeAll(list: readonly (readonly [number, number])[]): [number, number][] {
  const sorted = [...list].sort((a, b) => a[0] - b[0]);
  const out: [number, number][] = [];
  for (const [s, e] of sorted) {
    const last = out[out.length - 1];
    if (last && s <= last[1]) last[1] = Math.max(last[1], e);
    else out.push([s, e]);
  }
  return out;
}

/** The first hour of the best two adjacent hours (the first wins a tie), or null with no work. */
export function bestWindow(hours: readonly number[]): number | null {
  let best: number | null = null;
  let bestTotal = 0;
  for (let h = 0; h + 1 < hours.length; h++) {
    const total = hours[h]! + hours[h + 1]!;
    if (total > bestTotal) {
      best = h;
      bestTotal = total;
    }
  }
  return best;
}

export interface ProjectSeries {
  id: string;
  label: string;
  /** Minutes per day, in the order of the days asked for. */
  values: number[];
  total: number;
  /** The Inbox, or the merged rest. */
  tone: "project" | "inbox" | "other";
}

/** Series by total (then name); with more than eight, the first seven and "Other (n)". */
export function projectSeries(perProject: ReadonlyMap<string, ReadonlyMap<string, number>>, days: readonly string[], nameOf: (project: string) => string): ProjectSeries[] {
  const list: ProjectSeries[] = [];
  for (const [project, byDay] of perProject) {
    const values = days.map((d) => byDay.get(d) ?? 0);
    const total = values.reduce((a, b) => a + b, 0);
    if (total <= 0) continue;
    list.push({ id: project, label: project === INBOX ? "Inbox" : nameOf(project), values, total, tone: project === INBOX ? "inbox" : "project" });
  }
  list.sort((a, b) => b.total - a.total || (a.label < b.label ? -1 : a.label > b.label ? 1 : 0));
  if (list.length <= 8) return list;
  const kept = list.slice(0, 7);
  const rest = list.slice(7);
  const values = days.map((_, i) => rest.reduce((sum, s) => sum + s.values[i]!, 0));
  kept.push({ id: "other", label: `Other (${rest.length})`, values, total: rest.reduce((a, s) => a + s.total, 0), tone: "other" });
  return kept;
}
