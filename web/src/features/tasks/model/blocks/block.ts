// Time blocks: spans of time booked for a task on a day. A task's older
// `due_time` reads as a synthetic block until the block is first changed.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive, type EngineRecord } from "../../../../core/data/record";
import { isCalendarDate } from "../../../../lib/dates/calendar";
import { isTime } from "../../../../lib/dates/time";
import { dateInZone, zonedInstant } from "../../../../lib/dates/zones";
import { cached, plainEngine, versionsOf } from "../engineAccess";
import { liveTask, liveTasks } from "../records/queries";
import type { Task } from "../records/task";

export interface Block {
  id: string;
  taskId: string;
  date: string;
  time: string;
  duration: number;
  /** The zone date and time are written in; null = the viewer's. */
  tz: string | null;
  calendarId: string | null;
  /** Stands for a task's older `due_time`. */
  synthetic: boolean;
  /** A routine occurrence's time slot. */
  slot?: boolean;
  record: EngineRecord | null;
}

export const DEFAULT_BLOCK_MINUTES = 30;
export const MIN_BLOCK_MINUTES = 5;
export const MAX_BLOCK_MINUTES = 1440;

/** A stored length read back: clamped to 5..1440, 30 when absent or not positive. */
export function readBlockLength(value: unknown): number {
  if (typeof value !== "number" || !Number.isFinite(value) || value <= 0) return DEFAULT_BLOCK_MINUTES;
  return Math.min(MAX_BLOCK_MINUTES, Math.max(MIN_BLOCK_MINUTES, Math.round(value)));
}

/** A length to write, clamped to 5..1440. */
export function clampBlockLength(minutes: number): number {
  return Math.min(MAX_BLOCK_MINUTES, Math.max(MIN_BLOCK_MINUTES, Math.round(minutes)));
}

export function syntheticBlockId(taskId: string): string {
  return `blk-${taskId}`;
}

/** The view of a block record, or null when it lacks a task, a date or a time. */
export function toBlock(record: EngineRecord): Block | null {
  const f = record.fields;
  if (typeof f.task_id !== "string" || !isCalendarDate(f.date) || !isTime(f.time)) return null;
  return {
    id: record.id,
    taskId: f.task_id,
    date: f.date,
    time: f.time,
    duration: readBlockLength(f.duration),
    tz: typeof f.tz === "string" && f.tz !== "" ? f.tz : null,
    calendarId: typeof f.calendar_id === "string" ? f.calendar_id : null,
    synthetic: false,
    record,
  };
}

/** The synthetic block of a task with an older `due_time`, or null. */
export function syntheticBlock(task: Task): Block | null {
  if (task.dueTime === null || !isTime(task.dueTime) || task.due === null) return null;
  return {
    id: syntheticBlockId(task.id),
    taskId: task.id,
    date: task.due,
    time: task.dueTime,
    duration: readBlockLength(task.duration),
    tz: task.tz,
    calendarId: null,
    synthetic: true,
    record: null,
  };
}

/** The start instant of a block, placed by its own zone. */
export function blockStart(block: Pick<Block, "date" | "time" | "tz">, viewerZone: string | null): number {
  return zonedInstant(block.date, block.time, block.tz ?? viewerZone);
}

export function blockEnd(block: Pick<Block, "date" | "time" | "tz" | "duration">, viewerZone: string | null): number {
  return blockStart(block, viewerZone) + block.duration * 60000;
}

/** The viewer's date of a block: its own date unless written in another zone. */
export function blockDay(block: Pick<Block, "date" | "time" | "tz">, viewerZone: string | null): string {
  if (block.tz === null || block.tz === viewerZone) return block.date;
  return dateInZone(blockStart(block, viewerZone), viewerZone);
}

/** Live block records, plus a synthetic block for each live task with a `due_time` and no "blk-" record; by start, then id. */
export function allBlocks(engine: RecordEngine, viewerZone: string | null): Block[] {
  return cached(engine, `blocks:${viewerZone ?? ""}`, versionsOf(engine, "block", "task"), () => {
    const base = plainEngine(engine);
    let states = lastBlocks.get(base);
    if (!states) lastBlocks.set(base, (states = new Map()));
    const last = states.get(viewerZone ?? "");
    if (last && keepsBlocks(base, last)) {
      last.version = base.recordsVersion;
      return last.blocks;
    }
    const next = readBlocks(base, viewerZone);
    states.set(viewerZone ?? "", next);
    return next.blocks;
  });
}

interface BlocksState {
  blocks: Block[];
  /** The engine's `recordsVersion` and block records' version the blocks were read at. */
  version: number;
  blockVersion: number;
  /** Live task id → what its synthetic block would be, for tasks that would have one. */
  synthetic: Map<string, string>;
}

const lastBlocks = new WeakMap<RecordEngine, Map<string, BlocksState>>();

/** What a task's synthetic block is made of, or undefined when it has none. */
function syntheticOf(task: Task | undefined): string | undefined {
  const b = task && syntheticBlock(task);
  return b ? JSON.stringify([b.date, b.time, b.duration, b.tz]) : undefined;
}

function readBlocks(engine: RecordEngine, viewerZone: string | null): BlocksState {
  const out: Block[] = [];
  const liveIds = new Set<string>();
  const synthetic = new Map<string, string>();
  for (const record of engine.all("block")) {
    if (!isLive(record)) continue;
    liveIds.add(record.id);
    const b = toBlock(record);
    if (b) out.push(b);
  }
  for (const task of liveTasks(engine)) {
    if (task.dueTime === null) continue;
    const b = syntheticBlock(task);
    const made = syntheticOf(task);
    if (made !== undefined) synthetic.set(task.id, made);
    if (b && !liveIds.has(syntheticBlockId(task.id))) out.push(b);
  }
  const starts = new Map(out.map((b) => [b, blockStart(b, viewerZone)]));
  out.sort((a, b) => starts.get(a)! - starts.get(b)! || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  return { blocks: out, version: engine.recordsVersion, blockVersion: engine.recordsVersionOf("block"), synthetic };
}

/**
 * Whether the last blocks still hold: no block record changed and no written
 * task gained, lost or changed a synthetic block. Most task writes touch
 * neither, and reading every task again for them was part of each drop on a
 * big board.
 */
function keepsBlocks(engine: RecordEngine, last: BlocksState): boolean {
  if (engine.recordsVersionOf("block") !== last.blockVersion) return false;
  const changes = engine.changedSince(last.version);
  if (changes === null) return false;
  for (const c of changes) if (c.type === "task" && syntheticOf(liveTask(engine, c.id)) !== last.synthetic.get(c.id)) return false;
  return true;
}

/** The blocks of one task, by start. */
export function blocksOfTask(engine: RecordEngine, taskId: string, viewerZone: string | null): Block[] {
  return allBlocks(engine, viewerZone).filter((b) => b.taskId === taskId);
}

const groupedBlocks = new WeakMap<readonly Block[], Map<string, Block[]>>();

/** Blocks grouped by task id; the same map while the blocks stay. */
export function blocksByTask(engine: RecordEngine, viewerZone: string | null): Map<string, Block[]> {
  const blocks = allBlocks(engine, viewerZone);
  let map = groupedBlocks.get(blocks);
  if (!map) {
    map = new Map();
    for (const b of blocks) {
      let list = map.get(b.taskId);
      if (!list) map.set(b.taskId, (list = []));
      list.push(b);
    }
    groupedBlocks.set(blocks, map);
  }
  return map;
}

/** The block with the earliest start among those ending after now. */
export function nextBlock(blocks: readonly Block[], now: number, viewerZone: string | null): Block | null {
  let best: Block | null = null;
  let bestStart = Infinity;
  for (const b of blocks) {
    const start = blockStart(b, viewerZone);
    if (start + b.duration * 60000 > now && start < bestStart) {
      best = b;
      bestStart = start;
    }
  }
  return best;
}

/** The block with the latest start at or before now. */
export function lastStartedBlock(blocks: readonly Block[], now: number, viewerZone: string | null): Block | null {
  let best: Block | null = null;
  let bestStart = -Infinity;
  for (const b of blocks) {
    const start = blockStart(b, viewerZone);
    if (start <= now && start > bestStart) {
      best = b;
      bestStart = start;
    }
  }
  return best;
}
