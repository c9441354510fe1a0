// What the timeline lays out besides the axis: the groups of rows (by sprint
// or by column) in their order, the sprints it shows, and the bands behind
// the rows that mark each sprint's days.
import type { Task } from "../../tasks";
import type { Card, DisplayColumn } from "./board";
import type { BoardSprint } from "./filters";
import type { TimelineGroup } from "./prefs";
import { sprintDates } from "./sprints/texts";
import { taskSpan } from "./timeline";

/** Where a bar dropped into the group goes: a sprint (null: the backlog) or a column. */
export type GroupTarget = { kind: "sprint"; sprintId: string | null } | { kind: "column"; column: DisplayColumn };

export interface TimelineGroupView {
  key: string;
  title: string;
  /** The sprint's dates, for sprint groups. */
  dates: string | null;
  muted: boolean;
  rows: Card[];
  target: GroupTarget;
}

export interface SprintBand {
  id: string;
  name: string;
  start: string;
  end: string;
  shade: "a" | "b" | "closed";
}

/** First and last date of a task on the axis, or null without dates. */
function datesOf(task: Pick<Task, "start" | "due" | "createdAt">): [string, string] | null {
  const span = taskSpan(task);
  if (span.kind === "bar") return [span.from, span.to];
  if (span.kind === "dot") return [span.date, span.date];
  return null;
}

/** Tasks with dates first, by first date, then last date, then title. */
export function compareTimelineRows(a: Card, b: Card): number {
  const da = datesOf(a.task);
  const db = datesOf(b.task);
  if (!da || !db) return da ? -1 : db ? 1 : a.task.title.localeCompare(b.task.title);
  return da[0] < db[0] ? -1 : da[0] > db[0] ? 1 : da[1] < db[1] ? -1 : da[1] > db[1] ? 1 : a.task.title.localeCompare(b.task.title);
}

/** The sprints the timeline shows: open ones, and closed ones that hold shown tasks, by start. */
export function shownSprints(sprints: readonly BoardSprint[], rows: readonly Card[]): BoardSprint[] {
  const used = new Set(rows.map((r) => r.task.sprintId));
  return sprints.filter((s) => !s.closed || used.has(s.id)).sort((a, b) => (a.start < b.start ? -1 : a.start > b.start ? 1 : a.id < b.id ? -1 : 1));
}

/** One band per shown sprint, alternating two shades; closed ones grey. */
export function sprintBands(shown: readonly BoardSprint[]): SprintBand[] {
  return shown.map((s, i) => ({ id: s.id, name: s.name, start: s.start, end: s.end, shade: s.closed ? "closed" : i % 2 === 0 ? "a" : "b" }));
}

export function timelineGroups(group: TimelineGroup, rows: readonly Card[], shown: readonly BoardSprint[], columns: readonly DisplayColumn[], today: string): TimelineGroupView[] {
  const sorted = [...rows].sort(compareTimelineRows);
  if (group === "status")
    return columns.map((c) => ({ key: c.key, title: c.name, dates: null, muted: false, rows: sorted.filter((r) => r.column?.id === c.key), target: { kind: "column", column: c } }));
  const known = new Set(shown.map((s) => s.id));
  return [
    ...shown.map((s) => ({
      key: `s:${s.id}`,
      title: s.name,
      dates: sprintDates(s.start, s.end, today),
      muted: s.closed,
      rows: sorted.filter((r) => r.task.sprintId === s.id),
      target: { kind: "sprint" as const, sprintId: s.id },
    })),
    { key: "s:", title: "Backlog", dates: null, muted: false, rows: sorted.filter((r) => r.task.sprintId === null || !known.has(r.task.sprintId)), target: { kind: "sprint", sprintId: null } },
  ];
}
