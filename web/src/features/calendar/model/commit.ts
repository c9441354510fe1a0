// Committing a change made on the grid: a routine slot moves its
// occurrence, a block moves and resizes (a block standing for a task's
// older time becomes a record first), a local event takes the new date,
// time and length, and a Google event is patched through the service.
// Pointer changes offer undo; keyboard changes are quiet.
import type { RecordEngine } from "../../../core/data/engine";
import { offerUndo, runUndoable } from "../../../core/data/undo";
import { dateInZone } from "../../../lib/dates/zones";
import { localDateOf } from "../../../lib/dates/calendar";
import {
  deleteBlock,
  moveBlock,
  rescheduleOccurrence,
  resizeBlock,
  skipOccurrence,
  syntheticBlockId,
  toBlock,
  type Block,
} from "../../tasks";
import type { GooglePatch } from "./api";
import { EVENT_TYPE, eventTimeFields } from "./events";
import { googleErrorText, type GoogleEvent } from "./google";
import type { CalendarItem } from "./items";
import { moveMessage, untitled } from "./labels";
import { offsetDateTime } from "./patchTimes";

export interface CommitContext {
  engine: RecordEngine;
  /** The Google events hook's patch: shows `local` at once, rejects with the request's error. */
  patchGoogle: (event: GoogleEvent, patch: GooglePatch, local: Partial<GoogleEvent>) => Promise<void>;
  /** The device's zone. */
  zone: string | null;
  today: string;
  showError: (text: string) => void;
}

const MINUTE = 60_000;

function hm(instant: number, zone: string | null): { date: string; time: string } {
  const d = new Date(instant);
  if (zone === null) return { date: localDateOf(instant), time: `${String(d.getHours()).padStart(2, "0")}:${String(d.getMinutes()).padStart(2, "0")}` };
  const date = dateInZone(instant, zone);
  const parts = new Intl.DateTimeFormat("en-US", { timeZone: zone, hourCycle: "h23", hour: "2-digit", minute: "2-digit" }).formatToParts(d);
  const hour = parts.find((p) => p.type === "hour")?.value ?? "00";
  const minute = parts.find((p) => p.type === "minute")?.value ?? "00";
  return { date, time: `${hour.padStart(2, "0")}:${minute}` };
}

/** The record writes of a timed change, run on the engine (or an undo recording of it). */
async function writeTimes(engine: RecordEngine, item: CalendarItem, start: number, end: number, zone: string | null): Promise<void> {
  const minutes = Math.round((end - start) / MINUTE);
  if (item.kind === "event" && item.event) {
    await engine.set(EVENT_TYPE, item.event.id, eventTimeFields(start, end, zone));
    return;
  }
  const block = item.block;
  const task = item.task;
  if (!block || !task) return;
  if (block.slot) {
    // The slot's time is kept in the routine's zone.
    const at = hm(start, task.slot?.zone ?? null);
    await rescheduleOccurrence(engine, task, { date: at.date, time: at.time, duration: minutes });
    return;
  }
  let current: Block = block;
  if (start !== item.start) {
    const at = hm(start, null);
    await moveBlock(engine, current, { date: at.date, time: at.time, tz: zone });
    if (current.synthetic) {
      const stored = engine.get("block", syntheticBlockId(current.taskId));
      current = (stored && toBlock(stored)) ?? current;
    }
  }
  if (minutes !== current.duration) await resizeBlock(engine, current, minutes);
}

/** Commits a new start and end of a timed item; `undoable` for pointer changes. */
export async function commitMove(ctx: CommitContext, item: CalendarItem, start: number, end: number, undoable: boolean): Promise<void> {
  if (start === item.start && end === item.end) return;
  const message = moveMessage(item, start, end, ctx.today);
  const description = untitled(item.title);

  if (item.kind === "google" && item.google) {
    const event = item.google;
    const times = { start: offsetDateTime(start), end: offsetDateTime(end) };
    try {
      await ctx.patchGoogle(event, { ...times, all_day: false }, times);
    } catch (error) {
      ctx.showError(`Couldn’t move “${description}”: ${googleErrorText(error)}`);
      return;
    }
    if (!undoable) return;
    const back = { start: offsetDateTime(item.start), end: offsetDateTime(item.end) };
    offerUndo(
      message,
      () =>
        ctx.patchGoogle({ ...event, ...times }, { ...back, all_day: false }, back).catch((error: unknown) => {
          ctx.showError(`Couldn’t move “${description}” back: ${googleErrorText(error)}`);
        }),
      { description },
    );
    return;
  }

  if (undoable) await runUndoable(ctx.engine, message, (view) => writeTimes(view, item, start, end, ctx.zone), { description });
  else await writeTimes(ctx.engine, item, start, end, ctx.zone);
}

export type DeleteOutcome = { announce: string } | { edit: true };

/**
 * Delete or Backspace on an item: a local event goes to the trash, a routine
 * occurrence is skipped, a block is removed, each with undo; other items
 * open their editor instead.
 */
export async function deleteItem(ctx: Pick<CommitContext, "engine">, item: CalendarItem): Promise<DeleteOutcome> {
  const title = item.title.trim();
  if (item.kind === "event" && item.event) {
    const id = item.event.id;
    const text = `Deleted ${title || "event"}`;
    await runUndoable(ctx.engine, text, (view) => view.remove(EVENT_TYPE, id));
    return { announce: text };
  }
  if (item.kind === "block" && item.block && item.task) {
    const { block, task } = item;
    if (block.slot) {
      const text = `Skipped ${title || "an occurrence"}`;
      await runUndoable(ctx.engine, text, (view) => skipOccurrence(view, task));
      return { announce: text };
    }
    const text = `Removed a block of ${title || "a task"}`;
    await runUndoable(ctx.engine, text, (view) => deleteBlock(view, block));
    return { announce: text };
  }
  return { edit: true };
}
