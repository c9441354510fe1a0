// Creating, moving, resizing and deleting time blocks.
import type { RecordEngine } from "../../../../core/data/engine";
import { deviceZone } from "../../../../lib/dates/calendar";
import { taskSettings } from "../records/settings";
import { clampBlockLength, syntheticBlockId, type Block } from "./block";

export interface NewBlock {
  date: string;
  time: string;
  duration?: number | null;
  tz?: string | null;
  calendarId?: string | null;
}

/** The fields of a new block for a task (possibly a virtual occurrence: the write stores it). */
export function newBlockFields(engine: RecordEngine, taskId: string, input: NewBlock): Record<string, unknown> {
  return {
    task_id: taskId,
    date: input.date,
    time: input.time,
    duration: clampBlockLength(input.duration ?? taskSettings(engine).defaultDuration),
    tz: input.tz ?? deviceZone(),
    calendar_id: input.calendarId ?? null,
  };
}

/** Creates a block; resolves with its id. */
export function createBlock(engine: RecordEngine, taskId: string, input: NewBlock): Promise<string> {
  return engine.create("block", newBlockFields(engine, taskId, input));
}

/**
 * Writes fields of a block. A synthetic block is first stored as the record
 * "blk-<task>", and the task's `due_time` is cleared so it yields no synthetic block any more.
 */
export async function updateBlock(engine: RecordEngine, block: Block, fields: Record<string, unknown>): Promise<void> {
  if (!block.synthetic) {
    await engine.set("block", block.id, fields);
    return;
  }
  await engine.setMany([
    {
      type: "block",
      id: syntheticBlockId(block.taskId),
      fields: {
        created_at: engine.now(),
        deleted_at: null,
        task_id: block.taskId,
        date: block.date,
        time: block.time,
        duration: block.duration,
        tz: block.tz ?? deviceZone(),
        calendar_id: null,
        ...fields,
      },
    },
    { type: "task", id: block.taskId, fields: { due_time: null } },
  ]);
}

/** Moves a block; writes only when the date, time or zone changed. Returns whether it wrote. */
export async function moveBlock(
  engine: RecordEngine,
  block: Block,
  to: { date: string; time: string; tz?: string | null },
): Promise<boolean> {
  const tz = to.tz ?? deviceZone();
  if (to.date === block.date && to.time === block.time && tz === block.tz) return false;
  await updateBlock(engine, block, { date: to.date, time: to.time, tz });
  return true;
}

/** Sets a block's length (clamped); writes only when it changed. */
export async function resizeBlock(engine: RecordEngine, block: Block, minutes: number): Promise<boolean> {
  const duration = clampBlockLength(minutes);
  if (duration === block.duration) return false;
  await updateBlock(engine, block, { duration });
  return true;
}

/** Sets a block's own calendar; writes only when it changed. */
export async function setBlockCalendar(engine: RecordEngine, block: Block, calendarId: string | null): Promise<boolean> {
  if (calendarId === block.calendarId) return false;
  await updateBlock(engine, block, { calendar_id: calendarId });
  return true;
}

/** A synthetic block clears its task's `due_time`; a real one goes to the trash. */
export function deleteBlock(engine: RecordEngine, block: Block): Promise<void> {
  if (block.synthetic) return engine.set("task", block.taskId, { due_time: null });
  return engine.remove("block", block.id);
}
