// Sprint operations: create, automatic creation, edits, delete, planning a
// task, start now and reopen. Shared sprints take the id of their start
// date, so two devices that create the same slot write the same record.
import type { RecordEngine } from "../../../../core/data/engine";
import { runUndoable } from "../../../../core/data/undo";
import { addDays, daysBetween, isValidDate } from "../../../../lib/dates/calendar";
import { liveTaskTree, type Task } from "../../../tasks";
import { boardSettings } from "../settings";
import { cadenceEnd, defaultSprintName, nextSlot, type Cadence } from "./cadence";
import {
  SHARED_PREFIX,
  SPRINT_TYPE,
  activeSprint,
  freeSprintId,
  isOpen,
  liveSprints,
  newSharedSprintFields,
  recordTaken,
  sharedSprints,
  type Sprint,
} from "./record";

export function sprintCadence(engine: RecordEngine): Cadence {
  const s = boardSettings(engine);
  return { length: s.sprintLengthDays, weekday: s.sprintStartWeekday };
}

export function sharedOf(engine: RecordEngine): Sprint[] {
  return sharedSprints(liveSprints(engine));
}

function sprintFields(start: string, end: string, name: string, goal: string, now: number): Record<string, unknown> {
  return newSharedSprintFields({ name, start, end, goal, now });
}

export interface CreateOptions {
  start?: string;
  end?: string;
  name?: string;
  goal?: string;
}

/** Writes a shared sprint, by default in the next free slot; returns its id. */
export async function createSprint(engine: RecordEngine, options: CreateOptions, today: string): Promise<string> {
  const shared = sharedOf(engine);
  const cadence = sprintCadence(engine);
  const slot = nextSlot(shared, cadence, today);
  const start = options.start ?? slot.start;
  let end = options.end ?? (options.start !== undefined ? addDays(start, cadence.length - 1) : slot.end);
  if (end < start) end = start;
  const id = freeSprintId(start, (x) => recordTaken(engine, x));
  await engine.set(SPRINT_TYPE, id, sprintFields(start, end, options.name ?? defaultSprintName(shared, start), options.goal ?? "", engine.now()));
  return id;
}

/**
 * Writes the next slot's sprint when none runs today or later and nobody
 * made that slot's record already (here or on another device, even if it
 * was deleted since). Returns the id, or null when it wrote nothing.
 */
export async function autoCreateSprint(engine: RecordEngine, today: string): Promise<string | null> {
  if (!boardSettings(engine).sprintAutoCreate) return null;
  const shared = sharedOf(engine);
  if (activeSprint(shared, today) || shared.some((s) => isOpen(s) && s.start > today)) return null;
  const slot = nextSlot(shared, sprintCadence(engine), today);
  const id = SHARED_PREFIX + slot.start;
  if (recordTaken(engine, id)) return null;
  await engine.set(SPRINT_TYPE, id, sprintFields(slot.start, slot.end, defaultSprintName(shared, slot.start), "", engine.now()));
  return id;
}

export interface SprintPatch {
  name?: string;
  goal?: string;
  start?: string;
  end?: string;
}

const acceptableDate = isValidDate;

/** Writes the patch; a date is kept only when valid and the start stays on or before the end. */
export async function updateSprint(engine: RecordEngine, sprint: Sprint, patch: SprintPatch): Promise<void> {
  const fields: Record<string, unknown> = {};
  if (patch.name !== undefined && patch.name.trim() !== "") fields.name = patch.name.trim();
  if (patch.goal !== undefined) fields.goal = patch.goal;
  let start = sprint.start;
  let end = sprint.end;
  if (patch.start !== undefined && acceptableDate(patch.start) && patch.start <= (patch.end !== undefined && acceptableDate(patch.end) ? patch.end : end)) {
    start = patch.start;
    fields.start = start;
  }
  if (patch.end !== undefined && acceptableDate(patch.end) && start <= patch.end) {
    end = patch.end;
    fields.end = end;
  }
  if (Object.keys(fields).length > 0) await engine.set(SPRINT_TYPE, sprint.id, fields);
}

export function deleteSprint(engine: RecordEngine, sprint: Sprint): Promise<void> {
  return runUndoable(engine, sprint.shared ? "Sprint deleted for all projects" : "Sprint deleted", (v) => v.set(SPRINT_TYPE, sprint.id, { deleted_at: v.now() }), {
    description: `${sprint.name} · its tickets are back in the backlog`,
  });
}

/** Plans the task in the sprint (null: the backlog), with its open descendants that were in its previous sprint. */
export async function setTaskSprint(engine: RecordEngine, task: Task, sprintId: string | null): Promise<void> {
  const previous = task.sprintId;
  const writes = [{ type: "task", id: task.id, fields: { sprint_id: sprintId } }];
  for (const d of liveTaskTree(engine).descendants(task.id)) {
    if (!d.done && d.sprintId === previous && d.sprintId !== sprintId && !d.virtual) writes.push({ type: "task", id: d.id, fields: { sprint_id: sprintId } });
  }
  await engine.setMany(writes);
}

export interface Shift {
  sprint: Sprint;
  start: string;
  end: string;
}

/**
 * The open shared sprints after one whose dates change, moved along: each
 * that followed the previous one's old end, or overlaps its new end, starts
 * the day after that new end and keeps its length. The walk stops at the
 * first that does neither.
 */
export function shiftsAfter(shared: readonly Sprint[], moved: Sprint | { id: string; start: string; end: string }, newEnd: string): Shift[] {
  const shifts: Shift[] = [];
  let oldEnd = moved.end;
  let end = newEnd;
  const later = shared.filter((s) => isOpen(s) && s.id !== moved.id && s.start > moved.start);
  for (const s of later) {
    if (s.start !== addDays(oldEnd, 1) && !(s.start <= end)) break;
    const start = addDays(end, 1);
    const shiftedEnd = addDays(start, daysBetween(s.start, s.end));
    shifts.push({ sprint: s, start, end: shiftedEnd });
    oldEnd = s.end;
    end = shiftedEnd;
  }
  return shifts;
}

/** Starts an open sprint that has not begun from today, moving the sprints after it along. */
export async function startSprintNow(engine: RecordEngine, sprint: Sprint, today: string): Promise<boolean> {
  if (!isOpen(sprint) || sprint.start <= today) return false;
  const end = cadenceEnd(today, sprintCadence(engine));
  const shifts = shiftsAfter(sharedOf(engine), sprint, end);
  await runUndoable(
    engine,
    `${sprint.name} started`,
    (v) =>
      v.setMany([
        { type: SPRINT_TYPE, id: sprint.id, fields: { start: today, end } },
        ...shifts.map((s) => ({ type: SPRINT_TYPE, id: s.sprint.id, fields: { start: s.start, end: s.end } })),
      ]),
    { description: "It runs from today, for all projects" },
  );
  return true;
}

/** Opens a completed sprint again, with the end it had before ending early. */
export async function reopenSprint(engine: RecordEngine, sprint: Sprint): Promise<void> {
  const fields: Record<string, unknown> = { closed_at: null, completed_on: null };
  if (sprint.plannedEnd !== null) {
    fields.end = sprint.plannedEnd;
    fields.planned_end = null;
  }
  await engine.set(SPRINT_TYPE, sprint.id, fields);
}
