// The Sprints tab's choices and words: which sprints are offered in a
// scope, which one shows when the address names none, what was carried on
// and the velocity bars of the last completed sprint groups.
import { daysBetween } from "../../../lib/dates/calendar";
import { formatDate } from "../../../lib/dates/format";
import { counted, isOpen, sprintDates, sprintStatistics, type Sprint, type SprintStatistics } from "../../boards";
import type { CompletionOccurrence, GameData, MetricsProject } from "../../progress";

export interface SprintOption {
  sprint: Sprint;
  label: string;
}

/** Project names by id, for the live projects only. */
export type ProjectNames = ReadonlyMap<string, string>;

const runningOn = (s: Sprint, today: string) => isOpen(s) && s.start <= today && today <= s.end;

/** The sprint's name, led by its project's on all projects for a project's own sprint. */
export function sprintName(sprint: Sprint, scope: MetricsProject, names: ProjectNames): string {
  if (sprint.shared || scope !== undefined) return sprint.name;
  return `${names.get(sprint.boardId) ?? "Project"} · ${sprint.name}`;
}

/** Sprints on offer in the scope, newest start first; none for the Inbox. */
export function sprintOptions(sprints: readonly Sprint[], scope: MetricsProject, names: ProjectNames, today: string): SprintOption[] {
  if (scope === null) return [];
  return sprints
    .filter((s) => s.mergedInto === null && (s.shared || (names.has(s.boardId) && (scope === undefined || s.boardId === scope))))
    .sort((a, b) => (a.start > b.start ? -1 : a.start < b.start ? 1 : a.id < b.id ? 1 : a.id > b.id ? -1 : 0))
    .map((s) => ({ sprint: s, label: `${sprintName(s, scope, names)} (${sprintDates(s.start, s.end, today)})${runningOn(s, today) ? " · now" : ""}` }));
}

/**
 * The named sprint when it is offered; else the open shared sprint running
 * today, any open sprint running today, the latest that has started, or the
 * first.
 */
export function chooseSprint(options: readonly SprintOption[], param: string | null, today: string): Sprint | null {
  const list = options.map((o) => o.sprint);
  return (
    list.find((s) => s.id === param) ??
    list.find((s) => s.shared && runningOn(s, today)) ??
    list.find((s) => runningOn(s, today)) ??
    list.find((s) => s.start <= today) ??
    list[0] ??
    null
  );
}

/** The burn-up card's subtitle. */
export function burnUpSubtitle(sprint: Sprint, scope: MetricsProject, names: ProjectNames, today: string): string {
  const owner = scope === undefined ? (sprint.shared ? "All projects" : (names.get(sprint.boardId) ?? "Project")) : (names.get(scope ?? "") ?? "Project");
  const days = daysBetween(sprint.start, sprint.end) + 1;
  const early = !isOpen(sprint) && sprint.plannedEnd !== null && sprint.plannedEnd > sprint.end;
  return `${owner} · ${sprint.name} · ${sprintDates(sprint.start, sprint.end, today)} · ${counted(days, "day")}${
    early ? ` (completed early; planned to ${formatDate(sprint.plannedEnd!, { year: sprint.plannedEnd!.slice(0, 4) !== today.slice(0, 4) })})` : ""
  }`;
}

export interface CarriedTicket {
  taskId: string;
  title: string;
  points: number;
  to: string;
}

/** Carry entries of a completed sprint in the scope, those put back in it left out. */
function carriedEntries(sprint: Sprint, data: GameData, scope: MetricsProject) {
  return sprint.carried.filter((c) => {
    const t = data.live.get(c.taskId);
    if (t && t.sprintId === sprint.id) return false;
    return !(sprint.shared && typeof scope === "string" && c.projectId !== scope);
  });
}

/** "Carried over": each carried ticket, its points and where it went. */
export function carriedTickets(sprint: Sprint, data: GameData, scope: MetricsProject, sprintNameOf: (id: string) => string | null): CarriedTicket[] {
  return carriedEntries(sprint, data, scope).map((c) => ({
    taskId: c.taskId,
    title: data.live.get(c.taskId)?.title ?? "A deleted ticket",
    points: c.points,
    to: c.to === null ? "Backlog" : (sprintNameOf(c.to) ?? "Backlog"),
  }));
}

/**
 * The carry-over card's detail line: the sprints tickets went to in sprint
 * order (start date, then id), then the backlog, then those still in it.
 */
export function carryOverDetail(sprint: Sprint, stats: SprintStatistics, data: GameData, scope: MetricsProject, sprints: readonly Sprint[]): string {
  if (isOpen(sprint)) return "counted once the sprint is completed";
  if (stats.carryOver.tickets === 0) return "nothing left unfinished";
  const byId = new Map(sprints.map((s) => [s.id, s]));
  const toSprint = new Map<Sprint, number>();
  let toBacklog = 0;
  for (const c of carriedEntries(sprint, data, scope)) {
    // A destination since deleted reads as the backlog, where its tickets are now.
    const to = c.to === null ? undefined : byId.get(c.to);
    if (to) toSprint.set(to, (toSprint.get(to) ?? 0) + 1);
    else toBacklog++;
  }
  const parts = [...toSprint]
    .sort(([a], [b]) => (a.start < b.start ? -1 : a.start > b.start ? 1 : a.id < b.id ? -1 : a.id > b.id ? 1 : 0))
    .map(([to, n]) => `${n} to ${to.name}`);
  if (toBacklog > 0) parts.push(`${toBacklog} to the backlog`);
  if (stats.openTickets > 0) parts.push(`${stats.openTickets} still in it`);
  return `${stats.carryOver.tickets} unfinished ${stats.carryOver.tickets === 1 ? "ticket" : "tickets"}: ${parts.join(", ")}`;
}

export interface VelocityBar {
  id: string;
  label: string;
  points: number;
}

export const VELOCITY_BARS = 6;

/**
 * Points done per completed sprint group, oldest first, at most six: a
 * shared sprint is a group, and project sprints with the same dates join one.
 */
export function velocityBars(data: GameData, finished: readonly CompletionOccurrence[], sprints: readonly Sprint[], scope: MetricsProject, names: ProjectNames, now: number): VelocityBar[] {
  if (scope === null) return [];
  interface Group {
    id: string;
    start: string;
    end: string;
    points: number;
    scope: number;
    members: Sprint[];
  }
  const groups: Group[] = [];
  for (const s of sprints) {
    if (isOpen(s) || s.mergedInto !== null) continue;
    if (!s.shared && (!names.has(s.boardId) || (scope !== undefined && s.boardId !== scope))) continue;
    const stats = sprintStatistics(data, finished, s, { now, project: scope });
    const joined = s.shared ? undefined : groups.find((g) => g.members[0] && !g.members[0].shared && g.start === s.start && g.end === s.end);
    if (joined) {
      joined.points += stats.donePoints;
      joined.scope += stats.scope;
      joined.members.push(s);
    } else groups.push({ id: s.id, start: s.start, end: s.end, points: stats.donePoints, scope: stats.scope, members: [s] });
  }
  const label = (g: Group): string => {
    const first = g.members[0]!;
    if (g.members.length === 1) return sprintName(first, scope, names);
    const common = g.members.every((m) => m.name === first.name) ? first.name : "Sprints";
    return `${common} · ${g.members.length} projects`;
  };
  return groups
    .filter((g) => g.scope > 0)
    .sort((a, b) => (a.end < b.end ? -1 : a.end > b.end ? 1 : a.id < b.id ? -1 : 1))
    .slice(-VELOCITY_BARS)
    .map((g) => ({ id: g.id, label: label(g), points: g.points }));
}

/** Whole and half hours only, between half an hour and sixteen. */
export function capacityHoursValue(hours: number): number | null {
  if (!Number.isFinite(hours)) return null;
  return Math.min(16, Math.max(0.5, Math.round(hours * 2) / 2));
}
