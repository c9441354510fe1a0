// Actions on routines and on single occurrences.
import type { RecordEngine } from "../../../../core/data/engine";
import type { RecordWrite } from "../../../../core/data/record";
import { deviceZone } from "../../../../lib/dates/calendar";
import { describeRule, type DescribeOptions } from "../recurrence/describe";
import { snapStart, type Anchor } from "../recurrence/expand";
import { repeatToRule, type RepeatRule } from "../recurrence/repeat";
import type { RoutineRule } from "../recurrence/rule";
import { toEffort, type Effort } from "../records/effort";
import type { Task } from "../records/task";
import { occurrenceId } from "./ids";
import { checklistWrites, ensureTask } from "./materialize";
import { liveRoutine, occurrenceIndex, routineOf } from "./occurrence";
import { missed } from "./listing";
import { DEFAULT_ROUTINE_DURATION, type ChecklistItem, type NoteMode, type Routine } from "./routine";

/** Moves one occurrence to another date, time or length; values equal to the series clear the override. */
export async function rescheduleOccurrence(
  engine: RecordEngine,
  task: Task,
  change: { date?: string; time?: string | null; duration?: number | null },
): Promise<Task> {
  const routine = routineOf(engine, task);
  const stored = await ensureTask(engine, task);
  if (!routine || stored.occurrence === null) return stored;
  const fields: Record<string, unknown> = {};
  if (change.date !== undefined) fields.at_date = change.date === stored.occurrence ? null : change.date;
  if (change.time !== undefined) fields.at_time = change.time === routine.time ? null : change.time;
  if (change.duration !== undefined) fields.at_duration = change.duration === routine.duration ? null : change.duration;
  if (Object.keys(fields).length > 0) await engine.set("task", stored.id, fields);
  return stored;
}

/** Skips an occurrence that is not done; a virtual one is stored without its checklist. */
export async function skipOccurrence(engine: RecordEngine, task: Task): Promise<boolean> {
  if (task.done || task.occurrence === null) return false;
  const stored = await ensureTask(engine, task, { checklist: false });
  await engine.set("task", stored.id, { skipped: true });
  return true;
}

/** Puts a skipped occurrence back, with whatever checklist subtasks it is missing. */
export async function unskipOccurrence(engine: RecordEngine, task: Task): Promise<boolean> {
  if (task.virtual || !task.skipped) return false;
  const routine = routineOf(engine, task);
  const writes: RecordWrite[] = [{ type: "task", id: task.id, fields: { skipped: false } }];
  if (routine) writes.push(...checklistWrites(engine, routine, task.id));
  await engine.setMany(writes);
  return true;
}

/** Skips every missed occurrence of a routine; returns how many. */
export async function skipAllMissed(engine: RecordEngine, routine: Routine, today: string): Promise<number> {
  const list = missed(routine, today, occurrenceIndex(engine));
  await skipMany(engine, list);
  return list.length;
}

/** Skips open occurrences in one batch; the write hook stores virtual ones without their checklist. */
function skipMany(engine: RecordEngine, tasks: readonly Task[]): Promise<void> {
  const writes: RecordWrite[] = tasks
    .filter((t) => !t.done && t.occurrence !== null)
    .map((t) => ({ type: "task", id: t.id, fields: { skipped: true } }));
  return writes.length > 0 ? engine.setMany(writes) : Promise.resolve();
}

/**
 * Pauses or resumes a routine. Resuming skips what fell due while it was
 * paused, so a pause leaves no missed occurrences behind.
 */
export async function setRoutinePaused(engine: RecordEngine, routine: Routine, pause: boolean, today: string): Promise<void> {
  if (pause) {
    if (!routine.paused) await engine.set("routine", routine.id, { paused: true, paused_on: today });
    return;
  }
  if (!routine.paused) return;
  const pausedOn = routine.pausedOn;
  await engine.set("routine", routine.id, { paused: false, paused_on: null });
  if (pausedOn === null) return;
  const resumed = liveRoutine(engine, routine.id);
  if (!resumed) return;
  const during = missed(resumed, today, occurrenceIndex(engine)).filter((t) => t.occurrence !== null && t.occurrence >= pausedOn);
  await skipMany(engine, during);
}

export interface NewRoutineInput {
  title: string;
  rule: RoutineRule;
  start?: string;
  description?: string;
  projectId?: string | null;
  priority?: number;
  effort?: Effort | null;
  frog?: boolean;
  time?: string | null;
  duration?: number;
  tz?: string | null;
  calendarId?: string | null;
  reminders?: unknown;
  subtasks?: ChecklistItem[];
  noteMode?: NoteMode;
  noteId?: string | null;
  templateNoteId?: string | null;
  notesFolderId?: string | null;
  paused?: boolean;
  anchor?: Anchor;
  noXp?: boolean;
}

/** The fields of a new routine: the defaults, replaced by what the input gives. */
export function newRoutineFields(input: NewRoutineInput, today: string): Record<string, unknown> {
  const anchor = input.anchor ?? "due";
  const fields: Record<string, unknown> = {
    title: input.title,
    description: input.description ?? "",
    project_id: input.projectId ?? null,
    priority: input.priority ?? 4,
    effort: input.effort ?? null,
    frog: input.frog ?? false,
    rule: input.rule,
    start_date: snapStart(input.rule, input.start ?? today, anchor),
    time: input.time ?? null,
    duration: input.duration ?? DEFAULT_ROUTINE_DURATION,
    tz: input.tz !== undefined ? input.tz : deviceZone(),
    calendar_id: input.calendarId ?? null,
    reminders: input.reminders ?? null,
    subtasks: input.subtasks ?? [],
    note_mode: input.noteMode ?? "none",
    note_id: input.noteId ?? null,
    template_note_id: input.templateNoteId ?? null,
    notes_folder_id: input.notesFolderId ?? null,
    paused: input.paused ?? false,
    anchor,
  };
  if (input.noXp !== undefined) fields.no_xp = input.noXp;
  return fields;
}

/** Creates a routine; resolves with its id. */
export function createRoutine(engine: RecordEngine, input: NewRoutineInput, today: string): Promise<string> {
  return engine.create("routine", newRoutineFields(input, today));
}

/**
 * Makes a routine from a new task that was typed with a repeat rule. Resolves
 * with the id of its first occurrence.
 */
export async function routineFromNewTask(
  engine: RecordEngine,
  repeat: RepeatRule,
  when: { due?: string | null; dueTime?: string | null; duration?: number | null },
  fields: { title?: unknown; project_id?: unknown; priority?: unknown; effort?: unknown; no_xp?: unknown },
  today: string,
): Promise<string> {
  const start = when.due ?? today;
  const rule = repeatToRule(repeat, start);
  const anchor: Anchor = repeat.from === "done" ? "done" : "due";
  const input: NewRoutineInput = {
    title: typeof fields.title === "string" ? fields.title : "",
    rule,
    start,
    anchor,
    projectId: typeof fields.project_id === "string" ? fields.project_id : null,
    priority: typeof fields.priority === "number" ? fields.priority : 4,
    effort: toEffort(fields.effort),
    time: when.dueTime ?? null,
    duration: when.dueTime && when.duration ? when.duration : DEFAULT_ROUTINE_DURATION,
  };
  if (typeof fields.no_xp === "boolean") input.noXp = fields.no_xp;
  const id = await createRoutine(engine, input, today);
  return occurrenceId(id, snapStart(rule, start, anchor));
}

/** Trashes the routine record only: its stored occurrences stay in the history. */
export function deleteRoutine(engine: RecordEngine, routine: Routine): Promise<void> {
  return engine.remove("routine", routine.id);
}

/** The sentence for a routine's rule, time and length. */
export function describeRoutine(routine: Routine, options: Pick<DescribeOptions, "clock" | "date" | "noEnd"> = {}): string {
  return describeRule(routine.rule, {
    ...options,
    start: routine.startDate,
    time: routine.time,
    duration: routine.time ? routine.duration : null,
    afterLast: routine.anchor === "done",
  });
}
