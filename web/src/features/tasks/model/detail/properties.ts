// The pure parts of the detail's properties: which optional ones show, the
// parent picker's candidates, the estimate choices and the routine's record.
import { isLive, type EngineRecord } from "../../../../core/data/record";
import { isCalendarDate } from "../../../../lib/dates/calendar";
import type { Task } from "../records/task";

export type OptionalProperty = "parent" | "start" | "calendar" | "reminder" | "frog";

const OPTIONAL: readonly OptionalProperty[] = ["parent", "start", "calendar", "reminder", "frog"];
const NAMES: Record<OptionalProperty, string> = {
  parent: "parent",
  start: "start date",
  calendar: "calendar",
  reminder: "reminder",
  frog: "frog",
};

/** The optional properties that hold a value, in their display order. */
export function heldProperties(task: Pick<Task, "parentId" | "start" | "calendarId" | "reminders" | "frog">): OptionalProperty[] {
  return OPTIONAL.filter((p) => {
    switch (p) {
      case "parent":
        return task.parentId !== null;
      case "start":
        return task.start !== null;
      case "calendar":
        return task.calendarId !== null;
      case "reminder":
        return task.reminders !== null;
      case "frog":
        return task.frog;
    }
  });
}

/** The properties shown: all of them when expanded, else the held ones. */
export function shownProperties(held: readonly OptionalProperty[], expanded: boolean): OptionalProperty[] {
  return expanded ? [...OPTIONAL] : [...held];
}

/** The toggle's text: "<n> more: <names>", "Fewer fields", or null when there is nothing to toggle. */
export function moreFieldsText(held: readonly OptionalProperty[], expanded: boolean): string | null {
  if (expanded) return "Fewer fields";
  const hidden = OPTIONAL.filter((p) => !held.includes(p));
  if (hidden.length === 0) return null;
  return `${hidden.length} more: ${hidden.map((p) => NAMES[p]).join(", ")}`;
}

export const MAX_PARENT_CHOICES = 8;

/**
 * Open tasks whose title holds the typed text (any case), leaving out the
 * task, its parent and its descendants: a move under one of those would be
 * a no-op or a cycle.
 */
export function parentCandidates(
  tasks: readonly Task[],
  task: Pick<Task, "id" | "parentId">,
  descendants: ReadonlySet<string>,
  query: string,
): Task[] {
  const needle = query.trim().toLowerCase();
  const out: Task[] = [];
  for (const t of tasks) {
    if (out.length >= MAX_PARENT_CHOICES) break;
    if (t.done || t.virtual || t.id === task.id || t.id === task.parentId || descendants.has(t.id)) continue;
    if (needle !== "" && !t.title.toLowerCase().includes(needle)) continue;
    out.push(t);
  }
  return out;
}

export const ESTIMATES: readonly number[] = [15, 30, 45, 60, 90, 120];
export const CUSTOM_ESTIMATE = "custom";

/** The estimate select's value for a duration: a preset, or custom. */
export function estimateChoice(duration: number): string {
  return ESTIMATES.includes(duration) ? String(duration) : CUSTOM_ESTIMATE;
}

/** A typed custom estimate: whole minutes 1..1440, else null. */
export function readEstimate(text: string): number | null {
  if (!/^\s*\d+\s*$/.test(text)) return null;
  const n = Number(text);
  return n >= 1 && n <= 1440 ? n : null;
}

/** The done occurrences of a routine, newest first. */
export function doneOccurrences(tasks: readonly Task[], routineId: string): Task[] {
  return tasks
    .filter((t) => t.routineId === routineId && t.done && t.occurrence !== null)
    .sort((a, b) => (b.due ?? b.occurrence!).localeCompare(a.due ?? a.occurrence!) || b.id.localeCompare(a.id));
}

export function timesText(verb: "Done" | "Completed", n: number): string {
  return `${verb} ${n} ${n === 1 ? "time" : "times"}`;
}

/** "This one: <date> · <start – end>" with " (moved)"; the time part only with a slot. */
export function occurrenceLine(
  task: Pick<Task, "due" | "occurrence" | "atDate" | "atTime" | "slot">,
  dateText: (date: string) => string,
  span: (start: string, minutes: number) => string,
): string | null {
  const date = task.due ?? task.occurrence;
  if (date === null) return null;
  const parts = [dateText(date)];
  if (task.slot) parts.push(span(task.slot.time, task.slot.duration));
  const moved = (task.atDate !== null && task.atDate !== task.occurrence) || task.atTime !== null;
  return `This one: ${parts.join(" · ")}${moved ? " (moved)" : ""}`;
}

export interface PastCompletion {
  id: string;
  doneAt: number;
  due: string | null;
}

/** A task's older completion records, newest first; a record without a time is skipped. */
export function pastCompletions(records: readonly EngineRecord[], taskId: string): PastCompletion[] {
  const out: PastCompletion[] = [];
  for (const r of records) {
    if (!isLive(r) || r.fields.task_id !== taskId) continue;
    const doneAt = r.fields.done_at;
    if (typeof doneAt !== "number" || !Number.isFinite(doneAt)) continue;
    out.push({ id: r.id, doneAt, due: isCalendarDate(r.fields.due) ? r.fields.due : null });
  }
  return out.sort((a, b) => b.doneAt - a.doneAt || a.id.localeCompare(b.id));
}
