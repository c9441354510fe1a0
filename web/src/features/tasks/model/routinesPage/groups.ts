// The Routines page's groups and row texts.
import { daysBetween } from "../../../../lib/dates/calendar";
import { dueLabel } from "../../../../lib/dates/labels";
import type { Project } from "../records/project";
import type { Routine } from "../routines/routine";

export type RoutineGrouping = "rule" | "project";

export interface RoutineGroup {
  key: string;
  title: string;
  /** The project's colour key, for a project group. */
  colour?: string;
  routines: Routine[];
}

const FREQ_GROUPS: ReadonlyArray<[string, string]> = [
  ["daily", "Daily"],
  ["weekly", "Weekly"],
  ["monthly", "Monthly"],
  ["yearly", "Yearly"],
];

/** Groups in page order, empty ones left out; paused routines last. Routines keep the order given. */
export function routineGroups(routines: readonly Routine[], by: RoutineGrouping, activeProjects: readonly Project[]): RoutineGroup[] {
  const running = routines.filter((r) => !r.paused);
  const groups: RoutineGroup[] = [];
  if (by === "rule") {
    for (const [freq, title] of FREQ_GROUPS) groups.push({ key: freq, title, routines: running.filter((r) => r.rule.freq === freq) });
  } else {
    const active = new Set(activeProjects.map((p) => p.id));
    groups.push({ key: "inbox", title: "Inbox", routines: running.filter((r) => r.projectId === null || !active.has(r.projectId)) });
    for (const p of activeProjects) {
      groups.push({ key: `p:${p.id}`, title: p.name, colour: p.colour.key, routines: running.filter((r) => r.projectId === p.id) });
    }
  }
  groups.push({ key: "paused", title: "Paused", routines: routines.filter((r) => r.paused) });
  return groups.filter((g) => g.routines.length > 0);
}

/** A date label in a sentence: "today" and "yesterday" lower-cased; others as labelled. */
export function inlineDateLabel(date: string, today: string): string {
  const label = dueLabel(date, today);
  const ahead = daysBetween(today, date);
  return ahead === 0 || ahead === 1 || ahead === -1 ? label.toLowerCase() : label;
}

export function routineCountText(n: number): string {
  return `${n} ${n === 1 ? "routine" : "routines"}`;
}
