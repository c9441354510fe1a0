// The pure parts of the detail's properties: which optional ones show, the
// parent picker's candidates, the estimate choices and the routine's record.
import { isLive, type EngineRecord } from "../../../../core/data/record";
import { isCalendarDate } from "../../../../lib/dates/calendar";
import { NO_CALENDAR } from "../records/calendarTarget";
import { inboxXpHint, PROJECT_XP_HINT, type XpChoice } from "../records/effort";
import type { Task } from "../records/task";

export type OptionalProperty = "parent" | "start" | "sprint" | "calendar" | "reminder" | "frog" | "xp";

const OPTIONAL: readonly OptionalProperty[] = ["parent", "start", "sprint", "calendar", "reminder", "frog", "xp"];
const NAMES: Record<OptionalProperty, string> = {
  parent: "parent",
  start: "start date",
  sprint: "sprint",
  calendar: "calendar",
  reminder: "reminder",
  frog: "frog",
  xp: "XP",
};

/** The properties that come and go: the sprint where sprints are drawn, the reminder while the task reaches a calendar, XP in the game mode. */
export interface PropertyOffer {
  sprint: boolean;
  reminder: boolean;
  xp: boolean;
}

export const ALL_OFFERED: PropertyOffer = { sprint: true, reminder: true, xp: true };

function offered(offer: PropertyOffer): OptionalProperty[] {
  return OPTIONAL.filter((p) => (p === "sprint" || p === "reminder" || p === "xp" ? offer[p] : true));
}

/** The offered optional properties that hold a value, in their display order. */
export function heldProperties(
  task: Pick<Task, "parentId" | "start" | "sprintId" | "calendarId" | "reminders" | "frog" | "noXp">,
  offer: PropertyOffer = ALL_OFFERED,
): OptionalProperty[] {
  return offered(offer).filter((p) => {
    switch (p) {
      case "parent":
        return task.parentId !== null;
      case "start":
        return task.start !== null;
      case "sprint":
        return task.sprintId !== null;
      case "calendar":
        return task.calendarId !== null;
      case "reminder":
        return task.reminders !== null;
      case "frog":
        return task.frog;
      case "xp":
        return task.noXp !== null;
    }
  });
}

/** The properties shown: all offered ones when expanded, else the held ones. */
export function shownProperties(held: readonly OptionalProperty[], expanded: boolean, offer: PropertyOffer = ALL_OFFERED): OptionalProperty[] {
  return expanded ? offered(offer) : [...held];
}

/** The toggle's text: "<n> more: <names>", "Fewer fields", or null when there is nothing to toggle. */
export function moreFieldsText(held: readonly OptionalProperty[], expanded: boolean, offer: PropertyOffer = ALL_OFFERED): string | null {
  if (expanded) return "Fewer fields";
  const hidden = offered(offer).filter((p) => !held.includes(p));
  if (hidden.length === 0) return null;
  return `${hidden.length} more: ${hidden.map((p) => NAMES[p]).join(", ")}`;
}

export interface ReminderReach {
  /** The task has a time: a block, an older `due_time`, or a routine slot. */
  timed: boolean;
  /** Where its items go: a calendar id, "none", or null when nothing resolves. */
  calendar: string | null;
  /** The `calendar` group removes done tasks from the calendar. */
  removeDone: boolean;
}

/** Whether the task's reminders can apply at all: dated and timed, on a calendar, and not a done task the calendar drops. */
export function reminderReachable(task: Pick<Task, "due" | "done">, reach: ReminderReach): boolean {
  if (task.due === null || !reach.timed) return false;
  if (reach.calendar === null || reach.calendar === NO_CALENDAR) return false;
  return !(task.done && reach.removeDone);
}

/** The XP choice's hint: what the task's own choice does, or what the default gives it. */
export function xpHint(choice: XpChoice, inInbox: boolean, inboxEarns: boolean): string {
  if (choice === "none") return "Never earns XP or coins";
  if (choice === "earn") return "Always earns, even in the Inbox";
  return inInbox ? inboxXpHint(inboxEarns) : PROJECT_XP_HINT;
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
