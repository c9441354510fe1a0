// The checked view of a task record. Every reader goes through `toTask`, so a
// damaged or older record never breaks a page: each field falls back silently.
import type { EngineRecord } from "../../../../core/data/record";
import { isCalendarDate, isDateShape } from "../../../../lib/dates/calendar";
import { isTime } from "../../../../lib/dates/time";
import { normalizeRepeat, type RepeatRule } from "../recurrence/repeat";
import { toEffort, toPriority, type Effort } from "./effort";
import { normalizeReminders, type Reminder } from "./reminders";

/** A routine occurrence's time slot. */
export interface Slot {
  time: string;
  duration: number;
  zone: string | null;
}

export interface Task {
  id: string;
  title: string;
  description: string;
  projectId: string | null;
  noteId: string | null;
  /** For an occurrence: its moved date, else its occurrence date. */
  due: string | null;
  dueTime: string | null;
  tz: string | null;
  calendarId: string | null;
  sprintId: string | null;
  start: string | null;
  status: string | null;
  boardOrder: string | null;
  parentId: string | null;
  bossWeek: string | null;
  priority: number;
  done: boolean;
  doneAt: number | null;
  order: string;
  duration: number | null;
  reminders: Reminder[] | null;
  effort: Effort | null;
  frog: boolean;
  startedAt: number | null;
  noXp: boolean | null;
  resumeNote: string | null;
  repeat: RepeatRule | null;
  repeatPaused: boolean;
  subtasksPending: boolean;
  routineId: string | null;
  occurrence: string | null;
  atDate: string | null;
  atTime: string | null;
  atDuration: number | null;
  skipped: boolean;
  createdAt: number | null;
  deletedAt: number | null;
  /** Computed from a routine, not stored yet. */
  virtual: boolean;
  slot: Slot | null;
  /** On a listed missed occurrence: how many older ones were missed too. */
  missedEarlier: number;
  /** Series fields whose `own_<field>` flag is true (occurrences only). */
  ownFields: readonly string[];
  /** Stamps of the stored cells ({} for a virtual occurrence). */
  clocks: { readonly [field: string]: string };
}

const OWN_FLAGGED = ["title", "description", "project_id", "priority", "effort", "frog", "no_xp"] as const;
const NO_OWN: readonly string[] = [];

type Fields = { readonly [field: string]: unknown };

const text = (v: unknown): string => (typeof v === "string" ? v : "");
const textOrNull = (v: unknown): string | null => (typeof v === "string" ? v : null);
const numberOrNull = (v: unknown): number | null => (typeof v === "number" && Number.isFinite(v) ? v : null);
const positiveOrNull = (v: unknown): number | null => (typeof v === "number" && Number.isFinite(v) && v > 0 ? v : null);

/** Whether stored fields make an occurrence: a routine id and a date-shaped occurrence. */
export function isOccurrenceFields(fields: Fields): boolean {
  return typeof fields.routine_id === "string" && fields.routine_id !== "" && isDateShape(fields.occurrence);
}

/** The task view of stored fields. */
export function taskFromFields(id: string, fields: Fields, clocks: { readonly [field: string]: string } = {}): Task {
  const occurrence = isOccurrenceFields(fields);
  const atDate = occurrence && isCalendarDate(fields.at_date) ? (fields.at_date as string) : null;
  const occurrenceDate = occurrence ? (fields.occurrence as string) : null;
  return {
    id,
    title: text(fields.title),
    description: text(fields.description),
    projectId: textOrNull(fields.project_id),
    noteId: textOrNull(fields.note_id),
    due: occurrence ? (atDate ?? occurrenceDate) : isCalendarDate(fields.due) ? fields.due : null,
    dueTime: textOrNull(fields.due_time),
    tz: textOrNull(fields.tz),
    calendarId: textOrNull(fields.calendar_id),
    sprintId: textOrNull(fields.sprint_id),
    start: textOrNull(fields.start),
    status: textOrNull(fields.status),
    boardOrder: textOrNull(fields.board_order),
    parentId: textOrNull(fields.parent_id),
    bossWeek: textOrNull(fields.boss_week),
    priority: toPriority(fields.priority),
    done: isDoneField(fields.done),
    doneAt: numberOrNull(fields.done_at),
    order: text(fields.order),
    duration: numberOrNull(fields.duration),
    reminders: normalizeReminders(fields.reminders),
    effort: toEffort(fields.effort),
    frog: fields.frog === true,
    startedAt: numberOrNull(fields.started_at),
    noXp: typeof fields.no_xp === "boolean" ? fields.no_xp : null,
    resumeNote: textOrNull(fields.resume_note),
    repeat: normalizeRepeat(fields.repeat),
    repeatPaused: fields.repeat_paused === true,
    subtasksPending: fields.subtasks_pending === true,
    routineId: occurrence ? (fields.routine_id as string) : null,
    occurrence: occurrenceDate,
    atDate,
    atTime: occurrence && isTime(fields.at_time) ? fields.at_time : null,
    atDuration: occurrence ? positiveOrNull(fields.at_duration) : null,
    skipped: occurrence && fields.skipped === true,
    createdAt: numberOrNull(fields.created_at),
    deletedAt: numberOrNull(fields.deleted_at),
    virtual: false,
    slot: null,
    missedEarlier: 0,
    ownFields: occurrence ? OWN_FLAGGED.filter((f) => fields[`own_${f}`] === true) : NO_OWN,
    clocks,
  };
}

// Records never change once made, so each one's view is made once: a write
// rebuilds the views of the records it replaced, not of all the others.
const views = new WeakMap<EngineRecord, Task>();

/** The view of a stored task record. */
export function toTask(record: EngineRecord): Task {
  let view = views.get(record);
  if (!view) {
    view = taskFromFields(record.id, record.fields, record.clocks);
    views.set(record, view);
  }
  return view;
}

/** Whether the view is a routine occurrence (stored or virtual). */
export function isOccurrence(task: Task): boolean {
  return task.routineId !== null && task.occurrence !== null;
}

/** Displayed title: "Untitled" when blank. */
export function displayTitle(title: string): string {
  return title.trim() === "" ? "Untitled" : title;
}

/** Whether a task's stored `done` cell says done. */
export function isDoneField(value: unknown): boolean {
  return value === true;
}
