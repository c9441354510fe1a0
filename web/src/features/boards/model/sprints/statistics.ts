// Sprint statistics and velocity, from the game's finished tickets: what
// was open, done and carried on, per sprint, and the pace of the last
// completed sprints.
import { addDays, daysBetween, localDateOf } from "../../../../lib/dates/calendar";
import type { CompletionOccurrence, GameData } from "../../../progress";
import { isOpen, taskPoints, type Sprint } from "./record";

export interface SprintStatistics {
  openPoints: number;
  openTickets: number;
  donePoints: number;
  doneTickets: number;
  /** Finished tickets whose done day lies outside the sprint's dates. */
  doneOutside: number;
  /** Their points: counted as done, yet off the burn-up line. */
  doneOutsidePoints: number;
  carriedPoints: number;
  scope: number;
  rate: number;
  /** One entry per day from start to end: cumulative done points (null after today) and the scope. */
  burnUp: { date: string; done: number | null; scope: number }[];
  /** Once closed: open tickets plus carried entries. */
  carryOver: { tickets: number; points: number };
}

export interface StatisticsOptions {
  /** For a shared sprint: only this project's tickets. */
  project?: string | null;
  now: number;
}

/** The day a finished ticket was done, on this device's calendar. */
const doneDay = (o: CompletionOccurrence): string => localDateOf(o.doneAt);

export function sprintStatistics(data: GameData, finished: readonly CompletionOccurrence[], sprint: Sprint, options: StatisticsOptions): SprintStatistics {
  const today = localDateOf(options.now);
  const counts = (projectId: string | null, inbox: boolean): boolean => {
    if (inbox || projectId === null || !data.projects.has(projectId)) return false;
    if (sprint.shared) return options.project === undefined || options.project === null || projectId === options.project;
    return projectId === sprint.boardId;
  };
  let openPoints = 0;
  let openTickets = 0;
  let donePoints = 0;
  let doneTickets = 0;
  let doneOutside = 0;
  let doneOutsidePoints = 0;
  const doneByDay = new Map<string, number>();
  const inSprint = new Set<string>();
  for (const t of data.live.values()) {
    if (t.sprintId !== sprint.id) continue;
    inSprint.add(t.id);
    if (!counts(t.projectId, false)) continue;
    if (!t.done) {
      openTickets++;
      openPoints += taskPoints(t.effort);
    } else if (t.repeat === null && t.doneAt === null) {
      doneTickets++;
      donePoints += taskPoints(t.effort);
    }
  }
  for (const o of finished) {
    if (o.sprintId !== sprint.id || !counts(o.projectId, o.inbox)) continue;
    doneTickets++;
    donePoints += o.points;
    const day = doneDay(o);
    if (day < sprint.start || day > sprint.end) {
      doneOutside++;
      doneOutsidePoints += o.points;
    }
    doneByDay.set(day, (doneByDay.get(day) ?? 0) + o.points);
  }
  let carriedPoints = 0;
  let carriedTickets = 0;
  for (const c of sprint.carried) {
    if (inSprint.has(c.taskId)) continue;
    if (sprint.shared && options.project != null && c.projectId !== options.project) continue;
    carriedPoints += c.points;
    carriedTickets++;
  }
  const scope = openPoints + donePoints + carriedPoints;
  const burnUp: SprintStatistics["burnUp"] = [];
  let running = 0;
  for (const [day, pts] of doneByDay) if (day < sprint.start) running += pts;
  const span = Math.min(daysBetween(sprint.start, sprint.end), 366);
  for (let i = 0; i <= span; i++) {
    const date = addDays(sprint.start, i);
    running += doneByDay.get(date) ?? 0;
    burnUp.push({ date, done: date > today ? null : running, scope });
  }
  return {
    openPoints,
    openTickets,
    donePoints,
    doneTickets,
    doneOutside,
    doneOutsidePoints,
    carriedPoints,
    scope,
    rate: scope === 0 ? 0 : donePoints / scope,
    burnUp,
    carryOver: isOpen(sprint) ? { tickets: 0, points: 0 } : { tickets: openTickets + carriedTickets, points: openPoints + carriedPoints },
  };
}

export interface Velocity {
  /** Points a sprint. */
  average: number;
  perDay: number;
  /** Groups counted. */
  sprints: number;
}

export const VELOCITY_SPRINTS = 6;

/**
 * The pace of the last six completed sprint groups: a shared sprint is a
 * group, and board sprints with the same dates join one.
 */
export function sprintVelocity(data: GameData, finished: readonly CompletionOccurrence[], sprints: readonly Sprint[], options: { now: number }): Velocity | null {
  const closed = sprints.filter((s) => !isOpen(s) && s.mergedInto === null && (s.shared || data.projects.has(s.boardId)));
  interface Group {
    id: string;
    start: string;
    end: string;
    points: number;
    scope: number;
  }
  const groups: Group[] = [];
  for (const s of closed) {
    const stats = sprintStatistics(data, finished, s, { now: options.now });
    const joined = s.shared ? undefined : groups.find((g) => g.start === s.start && g.end === s.end);
    if (joined) {
      joined.points += stats.donePoints;
      joined.scope += stats.scope;
    } else groups.push({ id: s.shared ? s.id : `board:${s.id}`, start: s.start, end: s.end, points: stats.donePoints, scope: stats.scope });
  }
  const kept = groups
    .filter((g) => g.scope > 0)
    .sort((a, b) => (a.end < b.end ? -1 : a.end > b.end ? 1 : a.id < b.id ? -1 : 1))
    .slice(-VELOCITY_SPRINTS);
  if (kept.length === 0) return null;
  const total = kept.reduce((n, g) => n + g.points, 0);
  const days = kept.reduce((n, g) => n + daysBetween(g.start, g.end) + 1, 0);
  return { average: total / kept.length, perDay: days > 0 ? total / days : 0, sprints: kept.length };
}
