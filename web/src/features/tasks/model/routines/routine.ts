// The routine record: one series of recurring tasks, read through `toRoutine`.
import type { EngineRecord } from "../../../../core/data/record";
import { isLive } from "../../../../core/data/record";
import { isCalendarDate } from "../../../../lib/dates/calendar";
import { isTime } from "../../../../lib/dates/time";
import type { Anchor } from "../recurrence/expand";
import { normalizeRule, type RoutineRule } from "../recurrence/rule";
import { toEffort, toPriority, type Effort } from "../records/effort";
import { normalizeReminders, type Reminder } from "../records/reminders";

export const DEFAULT_ROUTINE_DURATION = 30;

export type NoteMode = "none" | "shared" | "log" | "each";
const NOTE_MODES: readonly NoteMode[] = ["none", "shared", "log", "each"];

export interface ChecklistItem {
  title: string;
  effort?: Effort;
}

export interface Routine {
  id: string;
  title: string;
  description: string;
  projectId: string | null;
  priority: number;
  effort: Effort | null;
  frog: boolean;
  noXp: boolean | null;
  rule: RoutineRule;
  startDate: string;
  time: string | null;
  duration: number;
  tz: string | null;
  calendarId: string | null;
  reminders: Reminder[] | null;
  subtasks: ChecklistItem[];
  noteMode: NoteMode;
  noteId: string | null;
  templateNoteId: string | null;
  notesFolderId: string | null;
  paused: boolean;
  pausedOn: string | null;
  anchor: Anchor;
  migratedFrom: string | null;
  splitFrom: string | null;
  createdAt: number | null;
  live: boolean;
  /** Stamps of the stored cells. */
  clocks: { readonly [field: string]: string };
}

const textOrNull = (v: unknown): string | null => (typeof v === "string" ? v : null);
const nonEmpty = (v: unknown): string | null => (typeof v === "string" && v !== "" ? v : null);

/** The checklist: items with a non-blank title. */
export function readChecklist(value: unknown): ChecklistItem[] {
  if (!Array.isArray(value)) return [];
  const out: ChecklistItem[] = [];
  for (const item of value) {
    if (typeof item !== "object" || item === null) continue;
    const { title, effort } = item as { title?: unknown; effort?: unknown };
    if (typeof title !== "string" || title.trim() === "") continue;
    const e = toEffort(effort);
    out.push(e ? { title, effort: e } : { title });
  }
  return out;
}

/** The checklist a task's children make: their titles, with the size where one is set. */
export function checklistOfTasks(children: readonly { title: string; effort: Effort | null }[]): ChecklistItem[] {
  return children.map((c) => (c.effort ? { title: c.title, effort: c.effort } : { title: c.title }));
}

/** A routine's length in minutes: a positive number rounded, else 30. */
export function readRoutineDuration(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.max(1, Math.round(value)) : DEFAULT_ROUTINE_DURATION;
}

/** The view of a routine record; null (and the routine ignored) when its rule or start date is unusable. */
export function toRoutine(record: EngineRecord): Routine | null {
  const f = record.fields;
  const rule = normalizeRule(f.rule);
  if (!rule || !isCalendarDate(f.start_date)) return null;
  return {
    id: record.id,
    title: typeof f.title === "string" ? f.title : "",
    description: typeof f.description === "string" ? f.description : "",
    projectId: nonEmpty(f.project_id),
    priority: toPriority(f.priority),
    effort: toEffort(f.effort),
    frog: f.frog === true,
    noXp: typeof f.no_xp === "boolean" ? f.no_xp : null,
    rule,
    startDate: f.start_date,
    time: isTime(f.time) ? f.time : null,
    duration: readRoutineDuration(f.duration),
    tz: nonEmpty(f.tz),
    calendarId: textOrNull(f.calendar_id),
    reminders: normalizeReminders(f.reminders),
    subtasks: readChecklist(f.subtasks),
    noteMode: NOTE_MODES.includes(f.note_mode as NoteMode) ? (f.note_mode as NoteMode) : "none",
    noteId: textOrNull(f.note_id),
    templateNoteId: textOrNull(f.template_note_id),
    notesFolderId: textOrNull(f.notes_folder_id),
    paused: f.paused === true,
    pausedOn: isCalendarDate(f.paused_on) ? f.paused_on : null,
    anchor: f.anchor === "done" ? "done" : "due",
    migratedFrom: textOrNull(f.migrated_from),
    splitFrom: textOrNull(f.split_from),
    createdAt: typeof f.created_at === "number" ? f.created_at : null,
    live: isLive(record),
    clocks: record.clocks,
  };
}

/** The fields an occurrence may hold on its own, in this order. */
export const SERIES_FIELDS = ["title", "description", "project_id", "priority", "effort", "frog", "no_xp"] as const;
export type SeriesField = (typeof SERIES_FIELDS)[number];

export function isSeriesField(field: string): field is SeriesField {
  return (SERIES_FIELDS as readonly string[]).includes(field);
}

/** The flag that says an occurrence keeps its own value of a series field. */
export function ownCell(field: SeriesField): `own_${SeriesField}` {
  return `own_${field}`;
}

/** A series field's value normalised for comparison. */
export function normalizeSeriesValue(field: SeriesField, value: unknown): unknown {
  switch (field) {
    case "title":
    case "description":
      return typeof value === "string" ? value : "";
    case "project_id":
      return typeof value === "string" ? value : null;
    case "priority":
      return typeof value === "number" && Number.isFinite(value) ? value : 4;
    case "effort":
      return toEffort(value);
    case "frog":
      return value === true;
    case "no_xp":
      return typeof value === "boolean" ? value : null;
  }
}

/** The routine's value of a series field, as a record field would hold it. */
export function seriesValue(routine: Routine, field: SeriesField): unknown {
  switch (field) {
    case "title":
      return routine.title;
    case "description":
      return routine.description;
    case "project_id":
      return routine.projectId;
    case "priority":
      return routine.priority;
    case "effort":
      return routine.effort;
    case "frog":
      return routine.frog;
    case "no_xp":
      return routine.noXp;
  }
}

/** Whether a value equals the routine's once both are normalised. */
export function sameAsSeries(routine: Routine, field: SeriesField, value: unknown): boolean {
  return normalizeSeriesValue(field, value) === normalizeSeriesValue(field, seriesValue(routine, field));
}
