// On which Google calendar a task, block or event belongs: the first value
// given along block → task → project → default → primary wins, and "none"
// anywhere keeps the thing off every calendar.
import type { RecordEngine } from "../../../../core/data/engine";
import type { Block } from "../blocks/block";
import { cached, versionsOf } from "../engineAccess";
import { projectTables } from "./queries";
import type { Task } from "./task";

/** What the chain needs of a Google calendar (the calendar feature's list has more). */
export interface CalendarRef {
  id: string;
  /** Display name. */
  summary: string;
  primary: boolean;
  writable: boolean;
}

export const NO_CALENDAR = "none";

export type ProjectCalendarLookup = (projectId: string) => string | null;

/** Project id → the project's `calendar_id` when it is a non-empty string. */
export function projectCalendarOf(engine: RecordEngine): ProjectCalendarLookup {
  return cached(engine, "projectCalendars", versionsOf(engine, "project"), () => {
    const map = new Map<string, string>();
    for (const p of projectTables(engine).live) if (p.calendarId) map.set(p.id, p.calendarId);
    return (projectId: string) => map.get(projectId) ?? null;
  });
}

const given = (v: string | null | undefined): v is string => typeof v === "string" && v !== "";

/** The block's own calendar, else the task's, else its project's, else null. */
export function taskCalendarValue(
  task: Pick<Task, "calendarId" | "projectId">,
  projectCalendar: ProjectCalendarLookup,
  block?: Pick<Block, "calendarId"> | null,
): string | null {
  if (given(block?.calendarId)) return block.calendarId;
  if (given(task.calendarId)) return task.calendarId;
  if (task.projectId !== null) return projectCalendar(task.projectId);
  return null;
}

/** The calendar with `primary` set, else the first writable one. */
export function primaryCalendar<C extends CalendarRef>(calendars: readonly C[]): C | null {
  return calendars.find((c) => c.primary) ?? calendars.find((c) => c.writable) ?? null;
}

function fallbackId(calendars: readonly CalendarRef[]): string | null {
  return calendars.find((c) => c.primary)?.id ?? calendars.find((c) => c.writable)?.id ?? null;
}

/** The calendar id a value resolves to; null for "none" or when nothing resolves. */
export function resolveCalendar(
  value: string | null | undefined,
  defaultCalendarId: string | null,
  calendars: readonly CalendarRef[],
): string | null {
  if (value === NO_CALENDAR) return null;
  if (given(value)) return value;
  if (given(defaultCalendarId)) return defaultCalendarId;
  return fallbackId(calendars);
}

export type TargetSource = "block" | "task" | "project" | "default" | "primary";

export interface CalendarTarget {
  /** A calendar id, "none", or null when nothing resolves. */
  value: string | null;
  source: TargetSource;
}

export interface TargetValues {
  block?: string | null;
  task?: string | null;
  project?: string | null;
}

export function calendarTarget(
  values: TargetValues,
  defaultCalendarId: string | null,
  calendars: readonly CalendarRef[],
): CalendarTarget {
  if (given(values.block)) return { value: values.block, source: "block" };
  if (given(values.task)) return { value: values.task, source: "task" };
  if (given(values.project)) return { value: values.project, source: "project" };
  if (given(defaultCalendarId)) return { value: defaultCalendarId, source: "default" };
  return { value: fallbackId(calendars), source: "primary" };
}

const OWN_SUFFIX: Partial<Record<TargetSource, string>> = {
  block: " · this block’s own",
  task: " · task’s own",
  project: " · from project",
};

/** How a target reads: "Not on a calendar", "Work · task’s own", "Default (Work)"… */
export function calendarTargetLabel(target: CalendarTarget, calendars: readonly CalendarRef[]): string {
  if (target.value === NO_CALENDAR) return "Not on a calendar";
  const cal = target.value === null ? undefined : calendars.find((c) => c.id === target.value);
  const suffix = OWN_SUFFIX[target.source];
  if (suffix !== undefined) return `${cal?.summary || target.value || "Default"}${suffix}`;
  return cal ? `Default (${cal.summary || cal.id})` : "Default";
}

/** How a stored calendar value reads in pickers and menus. */
export function calendarLabel(
  value: string | null,
  defaultCalendarId: string | null,
  calendars: readonly CalendarRef[],
): string {
  if (value === NO_CALENDAR) return "Not on a calendar";
  if (!given(value)) {
    const id = resolveCalendar(null, defaultCalendarId, calendars);
    if (id === null) return "Default calendar";
    const cal = calendars.find((c) => c.id === id);
    return `Default (${cal?.summary || id})`;
  }
  const cal = calendars.find((c) => c.id === value);
  return cal ? cal.summary || cal.id : `${value} (unavailable)`;
}
