// The words the sprint bar, panel and completion dialog show.
import { addDays, daysBetween } from "../../../../lib/dates/calendar";
import { formatDate } from "../../../../lib/dates/format";
import { sprintDaysLeft } from "./cadence";
import type { CompletionPlan } from "./completion";
import { counted, isOpen, pointsText, taskPoints, type Sprint } from "./record";

/** A short date, with the year when it is not the current one. */
export function shortDate(date: string, today: string): string {
  return formatDate(date, { year: date.slice(0, 4) !== today.slice(0, 4) });
}

/** "Mar 3 – Mar 16". */
export function sprintDates(start: string, end: string, today: string): string {
  return `${shortDate(start, today)} – ${shortDate(end, today)}`;
}

/** "today", "tomorrow", "yesterday" or the date. */
export function dayWord(date: string, today: string): string {
  if (date === today) return "today";
  if (date === addDays(today, 1)) return "tomorrow";
  if (date === addDays(today, -1)) return "yesterday";
  return shortDate(date, today);
}

export type SprintState = { kind: "closed"; text: string } | { kind: "running"; text: string } | { kind: "ended"; text: string } | { kind: "future"; text: string };

export function sprintState(sprint: Sprint, today: string): SprintState {
  if (!isOpen(sprint)) {
    const early = sprint.plannedEnd !== null && sprint.plannedEnd > sprint.end;
    return { kind: "closed", text: `Completed ${dayWord(sprint.completedOn ?? sprint.end, today)}${early ? " (early)" : ""}` };
  }
  if (today > sprint.end) return { kind: "ended", text: "Ended — complete it to move unfinished tickets on" };
  if (today < sprint.start) return { kind: "future", text: `Starts ${dayWord(sprint.start, today)}` };
  return { kind: "running", text: `${counted(sprintDaysLeft(sprint, today), "day")} left` };
}

/** The completion dialog's first line. */
export function completionLine(plan: CompletionPlan, today: string): string {
  const { sprint, done, unfinished } = plan;
  const end = plan.early ? sprint.end : (sprint.plannedEnd ?? sprint.end);
  let line = sprintDates(sprint.start, end, today);
  if (plan.early) line += ` · ending ${counted(Math.max(0, daysBetween(today, sprint.end)), "day")} early`;
  line += " · ";
  const total = done.length + unfinished.length;
  const pts = (list: typeof done) => list.reduce((n, t) => n + taskPoints(t.effort), 0);
  if (total === 0) return line + "There are no tickets in it.";
  if (done.length === 0) return line + `Nothing finished yet — ${unfinished.length} ${unfinished.length === 1 ? "ticket is" : "tickets are"} unfinished.`;
  return line + `You finished ${done.length} of ${total} ${total === 1 ? "ticket" : "tickets"} (${pointsText(pts(done))} of ${pointsText(pts(done) + pts(unfinished))}).`;
}

/** Where the board's pick goes after a completion. */
export function pickAfterCompletion(plan: CompletionPlan): string {
  if (plan.startsNow) return "active";
  if (plan.target !== null) return plan.target;
  if (plan.unfinished.length > 0) return "backlog";
  return "active";
}
