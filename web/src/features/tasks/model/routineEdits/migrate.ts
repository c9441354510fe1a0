// Turning tasks into routines: the "Now a routine" action, and the one-time
// migration of older repeating tasks and their completion records. Every
// step checks what exists first, so a second pass writes nothing.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive, type EngineRecord, type RecordWrite } from "../../../../core/data/record";
import { deviceZone, isCalendarDate, localDateOf } from "../../../../lib/dates/calendar";
import { blocksOfTask, type Block } from "../blocks/block";
import { plainEngine } from "../engineAccess";
import { liveTaskTree } from "../liveTree";
import { snapStart, type Anchor } from "../recurrence/expand";
import { normalizeRepeat, repeatToRule } from "../recurrence/repeat";
import type { RoutineRule } from "../recurrence/rule";
import { boardColumns, columnFor } from "../records/columns";
import { boardOf } from "../records/queries";
import { routinesMigratedAt, TASK_SETTINGS_ID } from "../records/settings";
import { toTask, type Task } from "../records/task";
import { migratedRoutineId, occurrenceId } from "../routines/ids";
import { checklistWrites } from "../routines/materialize";
import { getRoutine, occurrenceIndex, storedOccurrence } from "../routines/occurrence";
import { checklistOfTasks, DEFAULT_ROUTINE_DURATION, type Routine } from "../routines/routine";

/** The task's earliest block on a date (by time, then id), real or synthetic. */
function blockOn(engine: RecordEngine, taskId: string, date: string): Block | undefined {
  return blocksOfTask(engine, taskId, deviceZone())
    .filter((b) => b.date === date)
    .sort((a, b) => (a.time < b.time ? -1 : a.time > b.time ? 1 : a.id < b.id ? -1 : a.id > b.id ? 1 : 0))[0];
}

/**
 * Makes a routine of a task (rule given, else from its `repeat`, else daily)
 * and turns the task into its first occurrence. Resolves with the routine id.
 */
export async function migrateTaskToRoutine(engine: RecordEngine, task: Task, today: string, rule?: RoutineRule): Promise<string> {
  const stored = engine.get("task", task.id)?.fields ?? {};
  const repeat = task.repeat;
  const anchor: Anchor = repeat?.from === "done" ? "done" : "due";
  const theRule: RoutineRule = rule ?? (repeat ? repeatToRule(repeat, task.due ?? today) : { freq: "daily", interval: 1 });
  const start = task.due ?? snapStart(theRule, today, anchor);
  const id = migratedRoutineId(task.id);
  const slot = blockOn(engine, task.id, start);
  const paused = repeat ? task.repeatPaused : false;
  const subtasks = checklistOfTasks(liveTaskTree(engine).children(task.id));

  const routine: Record<string, unknown> = engine.get("routine", id)
    ? { deleted_at: null }
    : { created_at: task.createdAt ?? engine.now(), deleted_at: null };
  Object.assign(routine, {
    title: task.title,
    description: task.description,
    project_id: task.projectId,
    priority: task.priority,
    effort: task.effort,
    frog: task.frog,
    rule: theRule,
    start_date: start,
    time: slot?.time ?? null,
    duration: slot?.duration ?? (task.duration !== null && task.duration > 0 ? task.duration : DEFAULT_ROUTINE_DURATION),
    tz: slot?.tz ?? task.tz ?? deviceZone(),
    calendar_id: stored.calendar_id ?? null,
    reminders: stored.reminders ?? null,
    subtasks,
    note_mode: "none",
    note_id: null,
    template_note_id: null,
    notes_folder_id: null,
    paused,
    paused_on: paused ? start : null,
    anchor,
    migrated_from: repeat ? task.id : null,
    no_xp: task.noXp,
  });
  const writes: RecordWrite[] = [
    { type: "routine", id, fields: routine },
    {
      type: "task",
      id: task.id,
      fields: {
        routine_id: id,
        occurrence: start,
        at_date: null,
        at_time: null,
        at_duration: null,
        skipped: false,
        repeat: null,
        repeat_paused: null,
        due: null,
        due_time: null,
      },
    },
  ];
  // The slot's time now lives in the routine.
  if (slot && !slot.synthetic) writes.push({ type: "block", id: slot.id, fields: { deleted_at: engine.now() } });
  await engine.setMany(writes);

  const made = getRoutine(engine, id);
  if (made) await migrateCompletions(engine, task, made, unmigratedCompletions(engine, task.id));
  return id;
}

/** Live completion records of a task that were not migrated yet. */
function unmigratedCompletions(engine: RecordEngine, taskId: string): EngineRecord[] {
  return engine.all("completion").filter((c) => isLive(c) && c.fields.task_id === taskId && c.fields.migrated !== true);
}

/** The date a completion stands for: its `due`, else the local date of `done_at`. */
function completionDate(c: EngineRecord): string | null {
  if (isCalendarDate(c.fields.due)) return c.fields.due;
  const doneAt = c.fields.done_at;
  return typeof doneAt === "number" && Number.isFinite(doneAt) ? localDateOf(doneAt) : null;
}

function doneAtOf(c: EngineRecord): number {
  const v = c.fields.done_at;
  return typeof v === "number" && Number.isFinite(v) ? v : Infinity;
}

/** Turns a task's completions into done occurrences, one per date, the earliest completion winning. */
async function migrateCompletions(engine: RecordEngine, task: Task, routine: Routine, completions: readonly EngineRecord[]): Promise<void> {
  if (completions.length === 0) return;
  const groups = new Map<string, EngineRecord[]>();
  for (const c of completions) {
    const date = completionDate(c);
    if (date === null) continue;
    let list = groups.get(date);
    if (!list) groups.set(date, (list = []));
    list.push(c);
  }
  const index = occurrenceIndex(engine);
  const now = engine.now();
  const writes: RecordWrite[] = [];
  for (const [date, group] of groups) {
    group.sort((a, b) => doneAtOf(a) - doneAtOf(b) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
    const first = group[0] as EngineRecord;
    if (!storedOccurrence(index, routine.id, date)) writes.push(...doneOccurrenceWrites(engine, task, routine, first, date, now));
    for (const c of group) writes.push({ type: "completion", id: c.id, fields: { migrated: true } });
  }
  if (writes.length > 0) await engine.setMany(writes);
}

function doneOccurrenceWrites(
  engine: RecordEngine,
  task: Task,
  routine: Routine,
  completion: EngineRecord,
  date: string,
  now: number,
): RecordWrite[] {
  const c = completion.fields;
  const doneAt = typeof c.done_at === "number" && Number.isFinite(c.done_at) ? c.done_at : now;
  const projectId =
    "project_id" in c && (typeof c.project_id === "string" || c.project_id === null) ? (c.project_id as string | null) : task.projectId;
  const block = blockOn(engine, task.id, date);
  const done = columnFor(boardColumns(engine, boardOf(engine, { projectId })), "done");
  const writes: RecordWrite[] = [
    {
      type: "task",
      id: occurrenceId(routine.id, date),
      fields: {
        created_at: doneAt,
        deleted_at: null,
        done: true,
        done_at: doneAt,
        title: typeof c.title === "string" ? c.title : task.title,
        description: "",
        project_id: projectId,
        priority: task.priority,
        effort: c.effort ?? null,
        frog: c.frog ?? null,
        no_xp: c.no_xp ?? null,
        routine_id: routine.id,
        occurrence: date,
        at_date: null,
        at_time: block && block.time !== routine.time ? block.time : null,
        at_duration: block && block.duration !== routine.duration ? block.duration : null,
        skipped: false,
        due: null,
        due_time: null,
        status: done?.id ?? null,
        started_at: c.started === true ? doneAt : null,
        sprint_id: typeof c.sprint_id === "string" ? c.sprint_id : null,
        parent_id: null,
        order: task.order,
      },
    },
  ];
  if (block && !block.synthetic) writes.push({ type: "block", id: block.id, fields: { deleted_at: now } });
  return writes;
}

const hasRoutineId = (fields: { readonly [f: string]: unknown }) => typeof fields.routine_id === "string" && fields.routine_id !== "";

/** Live tasks that still repeat through their own `repeat` field. */
function repeatingTasks(engine: RecordEngine): EngineRecord[] {
  return engine.all("task").filter(isRepeating);
}

/** Unmigrated live completions, by task, of tasks that already have their migrated routine. */
function strayCompletions(engine: RecordEngine): Map<string, EngineRecord[]> {
  const byTask = new Map<string, EngineRecord[]>();
  for (const c of engine.all("completion")) {
    const taskId = c.fields.task_id;
    if (!isLive(c) || c.fields.migrated === true || typeof taskId !== "string") continue;
    if (!engine.get("routine", migratedRoutineId(taskId))) continue;
    // An undated completion can only be marked, which happens once its task is gone.
    if (completionDate(c) === null && engine.get("task", taskId)) continue;
    let list = byTask.get(taskId);
    if (!list) byTask.set(taskId, (list = []));
    list.push(c);
  }
  return byTask;
}

function pendingChecklists(engine: RecordEngine): EngineRecord[] {
  return engine.all("task").filter(hasPendingChecklist);
}

const isRepeating = (r: EngineRecord | undefined): boolean => r !== undefined && isLive(r) && !hasRoutineId(r.fields) && normalizeRepeat(r.fields.repeat) !== null;
const hasPendingChecklist = (r: EngineRecord | undefined): boolean => r !== undefined && isLive(r) && r.fields.subtasks_pending === true;

interface PendingTasks {
  /** The engine's `recordsVersion` the sets were brought up to. */
  version: number;
  repeating: Set<string>;
  checklists: Set<string>;
}

const lastPending = new WeakMap<RecordEngine, PendingTasks>();

const keep = (set: Set<string>, id: string, member: boolean) => (member ? set.add(id) : set.delete(id));

/**
 * The ids of tasks a pass would migrate, followed through the written tasks:
 * the check runs after every sync, and reading thousands of tasks for it
 * each time slowed the page that wrote.
 */
function pendingTasks(engine: RecordEngine): PendingTasks {
  const base = plainEngine(engine);
  const last = lastPending.get(base);
  const changes = last ? base.changedSince(last.version) : null;
  if (last && changes) {
    for (const c of changes) {
      if (c.type !== "task") continue;
      const record = base.get("task", c.id);
      keep(last.repeating, c.id, isRepeating(record));
      keep(last.checklists, c.id, hasPendingChecklist(record));
    }
    last.version = base.recordsVersion;
    return last;
  }
  const next: PendingTasks = { version: base.recordsVersion, repeating: new Set(), checklists: new Set() };
  for (const record of base.all("task")) {
    if (isRepeating(record)) next.repeating.add(record.id);
    if (hasPendingChecklist(record)) next.checklists.add(record.id);
  }
  lastPending.set(base, next);
  return next;
}

/** Whether a pass would find anything to do. */
export function routineMigrationPending(engine: RecordEngine): boolean {
  if (routinesMigratedAt(engine) === null) return true;
  const tasks = pendingTasks(engine);
  return tasks.repeating.size > 0 || tasks.checklists.size > 0 || strayCompletions(engine).size > 0;
}

/** One pass of the migration of older repeating data. */
export async function migrateRoutines(engine: RecordEngine, today: string): Promise<void> {
  for (const record of repeatingTasks(engine)) {
    const current = engine.get("task", record.id);
    if (current && isLive(current) && !hasRoutineId(current.fields)) await migrateTaskToRoutine(engine, toTask(current), today);
  }

  for (const [taskId, completions] of strayCompletions(engine)) {
    const taskRecord = engine.get("task", taskId);
    const routine = getRoutine(engine, migratedRoutineId(taskId));
    if (taskRecord && routine) await migrateCompletions(engine, toTask(taskRecord), routine, completions);
    else await engine.setMany(completions.map((c) => ({ type: "completion", id: c.id, fields: { migrated: true } })));
  }

  const checklist: RecordWrite[] = [];
  for (const record of pendingChecklists(engine)) {
    const task = toTask(record);
    const routine = task.routineId !== null ? getRoutine(engine, task.routineId) : undefined;
    if (routine) checklist.push(...checklistWrites(engine, routine, task.id));
    checklist.push({ type: "task", id: task.id, fields: { subtasks_pending: false } });
  }
  if (checklist.length > 0) await engine.setMany(checklist);

  if (routinesMigratedAt(engine) === null) await engine.set("setting", TASK_SETTINGS_ID, { routines_at: engine.now() });
}
