// Completing a sprint: its unfinished tickets go on to the next sprint (made
// when there is none) or back to the backlog, each by its own choice, and
// the sprint keeps a carry entry per ticket. The whole completion is one
// undoable change.
import type { RecordEngine } from "../../../../core/data/engine";
import { runUndoable } from "../../../../core/data/undo";
import { hashId, LONGEST_ID } from "../../../../core/data/hashId";
import { type Task } from "../../../tasks";
import { boardSettings } from "../settings";
import { cadenceEnd, defaultSprintName, nextSlot } from "./cadence";
import { sharedOf, shiftsAfter, sprintCadence, type Shift } from "./operations";
import { SPRINT_TYPE, counted, freeSprintId, isOpen, newSharedSprintFields, recordTaken, taskPoints, type Sprint } from "./record";
import { projectOfTicket, tasksOfSprint } from "./tickets";

export type Rollover = "next" | "backlog";

export interface CompletionOptions {
  rollover?: Rollover;
  /** Task id → where that ticket goes. */
  moves?: ReadonlyMap<string, Rollover>;
  startNext?: boolean;
  /** Replaces the next sprint's goal. */
  goal?: string;
}

export interface NextSprint {
  id: string;
  name: string;
  start: string;
  end: string;
  goal: string;
  isNew: boolean;
  /** Its dates before starting now. */
  plannedStart: string;
  plannedEnd: string;
  existing: Sprint | null;
}

export interface CompletionPlan {
  sprint: Sprint;
  done: Task[];
  unfinished: Task[];
  next: NextSprint;
  /** The next sprint starts after today, so it could start now. */
  canStartNow: boolean;
  startsNow: boolean;
  shifts: Shift[];
  rollover: Rollover;
  /** Task id → where it goes. */
  moves: Map<string, Rollover>;
  /** The sprint tickets go to (the next one), or null. */
  target: string | null;
  early: boolean;
}

export function planCompletion(engine: RecordEngine, sprint: Sprint, today: string, options: CompletionOptions = {}): CompletionPlan {
  const tickets = tasksOfSprint(engine, sprint, today);
  const unfinished = tickets.filter((t) => !t.done);
  const done = tickets.filter((t) => t.done);
  const shared = sharedOf(engine);
  const cadence = sprintCadence(engine);
  const existing = shared.find((s) => isOpen(s) && s.id !== sprint.id && s.start > sprint.start && s.end >= today) ?? null;
  let next: NextSprint;
  if (existing) {
    next = { id: existing.id, name: existing.name, start: existing.start, end: existing.end, goal: existing.goal, isNew: false, plannedStart: existing.start, plannedEnd: existing.end, existing };
  } else {
    const slot = nextSlot(shared, cadence, today);
    const id = freeSprintId(slot.start, (x) => recordTaken(engine, x));
    next = { id, name: defaultSprintName(shared, slot.start), start: slot.start, end: slot.end, goal: "", isNew: true, plannedStart: slot.start, plannedEnd: slot.end, existing: null };
  }
  if (options.goal !== undefined) next.goal = options.goal;
  const canStartNow = next.start > today;
  const startsNow = options.startNext === true && canStartNow;
  let shifts: Shift[] = [];
  if (startsNow) {
    const end = cadenceEnd(today, cadence);
    shifts = shiftsAfter(shared, { id: next.id, start: next.plannedStart, end: next.plannedEnd }, end);
    next.start = today;
    next.end = end;
    if (next.isNew) {
      next.id = freeSprintId(today, (x) => recordTaken(engine, x));
      next.name = defaultSprintName(shared, today);
    }
  }
  const rollover = options.rollover ?? boardSettings(engine).sprintRollover;
  const moves = new Map<string, Rollover>();
  for (const t of unfinished) moves.set(t.id, options.moves?.get(t.id) ?? rollover);
  const anyNext = [...moves.values()].includes("next");
  const target = anyNext || (unfinished.length === 0 && rollover === "next") ? next.id : null;
  const early = sprint.start <= today && sprint.end > today;
  return { sprint, done, unfinished, next, canStartNow, startsNow, shifts, rollover, moves, target, early };
}

/** The field name of a ticket's carry entry: "carry_" + the id made safe, within 64 characters. */
export function carryFieldBase(taskId: string): string {
  return ("carry_" + taskId.toLowerCase().replace(/[^a-z0-9_]/g, "_")).slice(0, LONGEST_ID);
}

/**
 * Carry field names for the tickets, by task id. Two ids can make the same
 * name ("A.B" and "a_b"), and the second would overwrite the first: that one
 * ends in "_" and eight hex digits of its id's hash instead. `held` maps the
 * record's existing carry fields to their task ids.
 */
export function carryFields(taskIds: readonly string[], held: ReadonlyMap<string, string> = new Map()): Map<string, string> {
  const out = new Map<string, string>();
  const used = new Map(held);
  for (const id of [...taskIds].sort()) {
    let field = carryFieldBase(id);
    const owner = used.get(field);
    if (owner !== undefined && owner !== id) {
      const tail = "_" + hashId(id).slice(0, 8);
      field = field.slice(0, LONGEST_ID - tail.length) + tail;
    }
    used.set(field, id);
    out.set(id, field);
  }
  return out;
}

/** "Sprint 1 completed for all projects" and its description. */
export function completionTexts(plan: CompletionPlan): { title: string; description: string } {
  const title = `${plan.sprint.name} completed${plan.sprint.shared ? " for all projects" : ""}`;
  const toNext = [...plan.moves.values()].filter((m) => m === "next").length;
  const toBacklog = plan.unfinished.length - toNext;
  const parts = [`${counted(plan.done.length, "ticket")} done`];
  if (toNext > 0) parts.push(`${counted(toNext, "unfinished ticket")} moved to ${plan.next.name}`);
  if (toBacklog > 0) parts.push(toNext > 0 ? `${toBacklog} to the backlog` : `${counted(toBacklog, "unfinished ticket")} to the backlog`);
  if (plan.startsNow) parts.push(`${plan.next.name} starts today`);
  return { title, description: parts.join(" · ") };
}

async function writeCompletion(engine: RecordEngine, plan: CompletionPlan, today: string): Promise<void> {
  const { sprint, next } = plan;
  const now = engine.now();
  const writes: { type: string; id: string; fields: Record<string, unknown> }[] = [];
  if (next.isNew) {
    if (plan.target !== null || plan.startsNow || next.goal.trim() !== "")
      writes.push({
        type: SPRINT_TYPE,
        id: next.id,
        fields: newSharedSprintFields({ name: next.name, start: next.start, end: next.end, goal: next.goal, now }),
      });
  } else {
    const fields: Record<string, unknown> = {};
    if (plan.startsNow) Object.assign(fields, { start: next.start, end: next.end });
    if (next.existing && next.goal !== next.existing.goal) fields.goal = next.goal;
    if (Object.keys(fields).length > 0) writes.push({ type: SPRINT_TYPE, id: next.id, fields });
  }
  for (const s of plan.shifts) writes.push({ type: SPRINT_TYPE, id: s.sprint.id, fields: { start: s.start, end: s.end } });

  const closing: Record<string, unknown> = { closed_at: now, completed_on: today };
  if (plan.early) Object.assign(closing, { end: today, planned_end: sprint.end });
  const record = engine.get(SPRINT_TYPE, sprint.id);
  const held = new Map<string, string>();
  for (const [field, value] of Object.entries(record?.fields ?? {})) {
    const taskId = typeof value === "object" && value !== null ? (value as { task_id?: unknown }).task_id : undefined;
    if (field.startsWith("carry_") && typeof taskId === "string") held.set(field, taskId);
  }
  const fields = carryFields(plan.unfinished.map((t) => t.id), held);
  for (const t of plan.unfinished) {
    const to = plan.moves.get(t.id) === "next" ? next.id : null;
    closing[fields.get(t.id)!] = { task_id: t.id, project_id: projectOfTicket(engine, t), points: taskPoints(t.effort), to };
  }
  writes.push({ type: SPRINT_TYPE, id: sprint.id, fields: closing });
  for (const t of plan.unfinished) {
    if (t.virtual) continue;
    writes.push({ type: "task", id: t.id, fields: { sprint_id: plan.moves.get(t.id) === "next" ? next.id : null } });
  }
  await engine.setMany(writes);
}

/** Completes the sprint as one undoable change; returns the plan it followed. */
export async function completeSprint(engine: RecordEngine, sprint: Sprint, today: string, options: CompletionOptions = {}): Promise<CompletionPlan> {
  const plan = planCompletion(engine, sprint, today, options);
  const { title, description } = completionTexts(plan);
  await runUndoable(engine, title, (v) => writeCompletion(v, plan, today), { description });
  return plan;
}
