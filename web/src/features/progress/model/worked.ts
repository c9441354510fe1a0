// Worked time: the intervals of work blocks (with the slots of timed tasks)
// and of done routine slots, clipped to now, each under its task's project.
// The recap's "Worked" and the Metrics dashboards read the same intervals,
// so neither counts time that has not happened yet.
import { INBOX } from "../../tasks";
import type { GameData } from "./gameData";
import type { MetricsProject } from "./scope";
import { addMinutesByDay } from "./zoneDays";

export function projectInScope(project: string, scope: MetricsProject): boolean {
  if (scope === undefined) return true;
  return scope === null ? project === INBOX : project === scope;
}

export interface WorkedInterval {
  taskId: string;
  /** The task's live project, else the Inbox. */
  project: string;
  start: number;
  end: number;
}

export interface WorkedOptions {
  /** Only intervals ending after this instant. */
  since?: number;
  /** Only intervals under a project of the scope. */
  scope?: MetricsProject;
  /** Only these tasks' intervals: quicker than a test over every task. */
  taskIds?: readonly string[];
}

/**
 * Worked intervals, with what the caller leaves out skipped early: a task
 * whose work all ended before `since` costs one comparison, since each set's
 * merged intervals are sorted and the last ends latest.
 */
export function workedIntervals(data: GameData, now: number, options: WorkedOptions = {}): WorkedInterval[] {
  const { since = -Infinity, scope, taskIds } = options;
  const out: WorkedInterval[] = [];
  const projectOf = (taskId: string): string | null => {
    const task = data.live.get(taskId);
    if (!task) return null;
    const project = task.projectId !== null && data.projects.has(task.projectId) ? task.projectId : INBOX;
    return scope === undefined || projectInScope(project, scope) ? project : null;
  };
  const add = (taskId: string, project: string, start: number, end: number) => {
    const clipped = Math.min(end, now);
    if (clipped > start && clipped > since) out.push({ taskId, project, start, end: clipped });
  };
  const fromBlocks = (taskId: string, set: { intervals(): readonly (readonly [number, number])[] }) => {
    const merged = set.intervals();
    const last = merged[merged.length - 1];
    if (!last || last[1] <= since || merged[0]![0] >= now) return;
    const project = projectOf(taskId);
    if (project !== null) for (const [s, e] of merged) add(taskId, project, s, e);
  };
  const fromSlot = (slot: { taskId: string; start: number; end: number }) => {
    if (slot.end <= since || slot.start >= now) return;
    const project = projectOf(slot.taskId);
    if (project !== null) add(slot.taskId, project, slot.start, slot.end);
  };
  if (taskIds) {
    for (const taskId of taskIds) {
      const set = data.blocksByTask.get(taskId);
      if (set) fromBlocks(taskId, set);
      const slot = data.slots.get(taskId);
      if (slot) fromSlot(slot);
    }
    return out;
  }
  for (const [taskId, set] of data.blocksByTask) fromBlocks(taskId, set);
  for (const slot of data.slots.values()) fromSlot(slot);
  return out;
}

/** Minutes worked up to now on the dates from `from` up to (not including) `to`, in the zone, each minute once. */
export function workedMinutesOn(data: GameData, now: number, zone: string | null, from: string, to: string, scope?: MetricsProject): number {
  // Zones sit within 14 hours of UTC: anything ending two days before the first date can't touch it.
  const since = Date.parse(from + "T00:00:00Z") - 2 * 86_400_000;
  const list = workedIntervals(data, now, scope === undefined ? { since } : { since, scope })
    .map((iv) => [iv.start, iv.end] as const)
    .sort((a, b) => a[0] - b[0]);
  const days = new Map<string, number>();
  let run: [number, number] | null = null;
  for (const [s, e] of list) {
    if (run && s <= run[1]) run[1] = Math.max(run[1], e);
    else {
      if (run) addMinutesByDay(days, run[0], run[1], zone);
      run = [s, e];
    }
  }
  if (run) addMinutesByDay(days, run[0], run[1], zone);
  let total = 0;
  for (const [date, minutes] of days) if (date >= from && date < to) total += minutes;
  return total;
}
