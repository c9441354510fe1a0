// Folding the sprints older versions kept per board into shared ones. Each
// board sprint joins the shared sprint whose dates hold its middle day, or a
// new one laid on the cadence; its tickets move with it. Every device plans
// from the same records, so the shared ids agree without talking.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { plainEngine } from "../../../../core/data/undo";
import { addDays, daysBetween } from "../../../../lib/dates/calendar";
import { INBOX, boardOf, liveTasks } from "../../../tasks";
import { boardSettings, boardSettingsSection } from "../settings";
import { cadenceEnd, defaultSprintName, weekdayOnOrBefore, type Cadence } from "./cadence";
import { sprintCadence } from "./operations";
import { SHARED_PREFIX, SPRINT_TYPE, isOpen, liveSprints, newSharedSprintFields, sharedSprints, type Sprint } from "./record";

export const MAX_SLOT_STEPS = 1000;
export const NO_SLOT = "sprint sharing: no slot";

interface SlotPlan {
  id: string;
  start: string;
  end: string;
  open: boolean;
  /** Planned here, not an existing shared sprint. */
  planned: boolean;
  members: Sprint[];
}

export interface SharingPlan {
  /** Shared sprints to write. */
  slots: SlotPlan[];
  /** Board sprint id → the shared sprint it folds into. */
  folds: Map<string, string>;
  /** Merged board sprints whose tickets still name them → their target. */
  targets: Map<string, string>;
  folded: Sprint[];
}

const middleDay = (s: Sprint): string => addDays(s.start, Math.floor((daysBetween(s.start, s.end) + 1) / 2));

/** The shared slots of the existing shared sprints: a sprint that ended early still holds its planned days. */
function existingSlots(shared: readonly Sprint[]): SlotPlan[] {
  return shared.map((s) => ({
    id: s.id,
    start: s.start,
    end: s.closedAt !== null && s.plannedEnd !== null && s.plannedEnd > s.end ? s.plannedEnd : s.end,
    open: isOpen(s),
    planned: false,
    members: [],
  }));
}

function firstSlot(fold: readonly Sprint[], cadence: Cadence, today: string): { start: string; end: string } {
  const running = fold.filter((s) => s.start <= today && today <= s.end);
  const counts = new Map<string, number>();
  for (const s of running) counts.set(`${s.start}|${s.end}`, (counts.get(`${s.start}|${s.end}`) ?? 0) + 1);
  for (const [key, n] of counts) {
    if (n * 2 > running.length) {
      const [start, end] = key.split("|") as [string, string];
      return { start, end };
    }
  }
  const start = weekdayOnOrBefore(today, cadence.weekday);
  return { start, end: addDays(start, cadence.length - 1) };
}

/** The slot for a day: an open one holding it, else past closed ones, else a new one on the cadence. */
function slotFor(slots: SlotPlan[], day: string, cadence: Cadence, newId: (start: string) => string): SlotPlan {
  let steps = 0;
  const step = () => {
    if (++steps > MAX_SLOT_STEPS) throw new Error(NO_SLOT);
  };
  let d = day;
  for (;;) {
    step();
    const holding = slots.filter((s) => s.start <= d && d <= s.end);
    const open = holding.find((s) => s.open);
    if (open) return open;
    if (holding.length === 0) break;
    let latest = holding[0]!.end;
    for (const s of holding) if (s.end > latest) latest = s.end;
    d = addDays(latest, 1);
  }
  const sorted = [...slots].sort((a, b) => (a.start < b.start ? -1 : a.start > b.start ? 1 : 0));
  const before = sorted.filter((s) => s.end < d);
  const after = sorted.find((s) => s.start > d) ?? null;
  let start: string;
  let end: string;
  if (before.length > 0) {
    let prevEnd = before[0]!.end;
    for (const s of before) if (s.end > prevEnd) prevEnd = s.end;
    start = addDays(prevEnd, 1);
    end = cadenceEnd(start, cadence);
    while (end < d) {
      step();
      start = addDays(end, 1);
      end = cadenceEnd(start, cadence);
    }
  } else {
    // Backwards from the first slot after the day.
    start = addDays(after!.start, -cadence.length);
    while (start > d) {
      step();
      start = addDays(start, -cadence.length);
    }
    end = addDays(start, cadence.length - 1);
  }
  if (after && end >= after.start) end = addDays(after.start, -1);
  const slot: SlotPlan = { id: newId(start), start, end, open: true, planned: true, members: [] };
  slots.push(slot);
  return slot;
}

/** Whether a task belongs to a board sprint's board. */
function onBoard(engine: RecordEngine, task: { projectId: string | null }, boardId: string): boolean {
  if (task.projectId === boardId) return true;
  if (boardOf(engine, task) === boardId) return true;
  return boardId === INBOX && task.projectId === null;
}

export function planSharing(engine: RecordEngine, today: string): SharingPlan {
  const all = liveSprints(engine);
  const fold = all.filter((s) => !s.shared && isOpen(s) && s.mergedInto === null);
  const targets = new Map<string, string>();
  const merged = all.filter((s) => !s.shared && s.mergedInto !== null);
  if (merged.length > 0) {
    const mergedIds = new Map(merged.map((s) => [s.id, s]));
    for (const t of liveTasks(engine)) {
      const s = t.sprintId !== null ? mergedIds.get(t.sprintId) : undefined;
      if (s && onBoard(engine, t, s.boardId)) targets.set(s.id, s.mergedInto!);
    }
    for (const c of engine.all("completion")) {
      const s = isLive(c) && typeof c.fields.sprint_id === "string" ? mergedIds.get(c.fields.sprint_id) : undefined;
      if (s) targets.set(s.id, s.mergedInto!);
    }
  }
  const plan: SharingPlan = { slots: [], folds: new Map(), targets, folded: fold };
  if (fold.length === 0) return plan;

  const cadence = sprintCadence(engine);
  const shared = sharedSprints(all);
  const slots = existingSlots(shared);
  const taken = (id: string) => slots.some((s) => s.id === id) || engine.isPurged(SPRINT_TYPE, id) || (engine.get(SPRINT_TYPE, id) !== undefined && isLive(engine.get(SPRINT_TYPE, id)!));
  const newId = (start: string): string => {
    const base = SHARED_PREFIX + start;
    if (!taken(base)) return base;
    for (let n = 2; ; n++) if (!taken(`${base}-${n}`)) return `${base}-${n}`;
  };
  if (slots.length === 0) {
    const first = firstSlot(fold, cadence, today);
    slots.push({ id: newId(first.start), ...first, open: true, planned: true, members: [] });
  }
  for (const s of [...fold].sort((a, b) => (a.start < b.start ? -1 : a.start > b.start ? 1 : a.id < b.id ? -1 : 1))) {
    const slot = slotFor(slots, middleDay(s), cadence, newId);
    slot.members.push(s);
    plan.folds.set(s.id, slot.id);
  }
  plan.slots = slots.filter((s) => s.planned && s.members.length > 0);
  return plan;
}

function majorityName(members: readonly Sprint[]): string | null {
  const counts = new Map<string, number>();
  for (const m of members) counts.set(m.name, (counts.get(m.name) ?? 0) + 1);
  for (const [name, n] of counts) if (n * 2 > members.length) return name;
  return null;
}

async function applySharing(engine: RecordEngine, plan: SharingPlan): Promise<void> {
  const now = engine.now();
  const writes: { type: string; id: string; fields: Record<string, unknown> }[] = [];
  const shared = sharedSprints(liveSprints(engine));
  const all = [...shared, ...plan.slots.map((s) => ({ start: s.start }) as Sprint)];
  for (const slot of plan.slots) {
    const goals = [...new Set(slot.members.map((m) => m.goal.trim()).filter((g) => g !== ""))];
    writes.push({
      type: SPRINT_TYPE,
      id: slot.id,
      fields: newSharedSprintFields({ name: majorityName(slot.members) ?? defaultSprintName(all, slot.start), start: slot.start, end: slot.end, goal: goals.join(" · "), now }),
    });
  }
  const moves = new Map(plan.targets);
  for (const s of plan.folded) {
    const target = plan.folds.get(s.id)!;
    moves.set(s.id, target);
    writes.push({ type: SPRINT_TYPE, id: s.id, fields: { board_id: s.boardId, merged_into: target, closed_at: now } });
  }
  const boards = new Map([...plan.folded, ...liveSprints(engine).filter((s) => plan.targets.has(s.id))].map((s) => [s.id, s.boardId]));
  for (const t of liveTasks(engine)) {
    const to = t.sprintId !== null ? moves.get(t.sprintId) : undefined;
    if (to !== undefined && onBoard(engine, t, boards.get(t.sprintId!)!)) writes.push({ type: "task", id: t.id, fields: { sprint_id: to } });
  }
  for (const c of engine.all("completion")) {
    if (!isLive(c)) continue;
    const to = typeof c.fields.sprint_id === "string" ? moves.get(c.fields.sprint_id) : undefined;
    if (to !== undefined) writes.push({ type: "completion", id: c.id, fields: { sprint_id: to } });
  }
  if (typeof engine.get("setting", boardSettingsSection.id)?.fields.sprints_shared_at !== "number")
    writes.push({ type: "setting", id: boardSettingsSection.id, fields: boardSettingsSection.cells({ sprintsSharedAt: now }) });
  if (writes.length > 0) await engine.setMany(writes);
}

/** Plans and writes one sharing pass; throws "sprint sharing: no slot" when a board sprint finds none. */
export async function shareSprints(engine: RecordEngine, today: string): Promise<void> {
  const plan = planSharing(engine, today);
  const empty = plan.folded.length === 0 && plan.targets.size === 0;
  if (empty && boardSettings(engine).sprintsSharedAt !== null) return;
  await applySharing(engine, plan);
}

const passes = new WeakMap<RecordEngine, Promise<void>>();

/** One pass per engine at a time: a trigger during a pass gets the running one. */
export function runSharingPass(given: RecordEngine, today: string): Promise<void> {
  const engine = plainEngine(given);
  const held = passes.get(engine);
  if (held) return held;
  const pass = shareSprints(engine, today).finally(() => {
    if (passes.get(engine) === pass) passes.delete(engine);
  });
  passes.set(engine, pass);
  return pass;
}
