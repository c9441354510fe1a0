// What the calendar draws for a range, read from the replica: tasks with
// the routine occurrences of the range, blocks with the routines' time
// slots, and the user's live events.
import type { RecordEngine } from "../../../core/data/engine";
import { isLive } from "../../../core/data/record";
import {
  allBlocks,
  blockDay,
  cached,
  slotBlocks,
  versionsOf,
  visibleTasks,
  withCalendarOccurrences,
  type Block,
  type Task,
} from "../../tasks";
import { EVENT_TYPE, eventFromRecord, type LocalEvent } from "./events";

export interface RangeSources {
  tasks: Task[];
  blocks: Block[];
  events: LocalEvent[];
}

/** The live local events. */
export function liveEvents(engine: RecordEngine): LocalEvent[] {
  return cached(engine, "calendarEvents", versionsOf(engine, EVENT_TYPE), () =>
    engine.all(EVENT_TYPE).filter(isLive).map(eventFromRecord),
  );
}

/** Tasks, blocks and events for the days from `from` to the day before `to`. */
export function rangeSources(engine: RecordEngine, from: string, to: string, zone: string | null): RangeSources {
  return cached(
    engine,
    `calendarSources:${from}:${to}:${zone ?? ""}`,
    versionsOf(engine, "task", "block", "routine", "project", EVENT_TYPE),
    () => {
      const tasks = withCalendarOccurrences(engine, visibleTasks(engine), from, to, zone);
      const blocks = [...allBlocks(engine, zone), ...slotBlocks(tasks)];
      return { tasks, blocks, events: liveEvents(engine) };
    },
  );
}

/** Whether the replica holds the record, live or in the trash. */
export function replicaHolds(engine: RecordEngine): (type: string, id: string) => boolean {
  return (type, id) => engine.get(type, id) !== undefined;
}

/** A paused task of the older repeating kind: it waits to become a routine and is not scheduled. */
function pausedLegacy(task: Task): boolean {
  return task.repeat !== null && task.repeatPaused;
}

/** Per visible day, the open tasks due that day that have no block on that day. */
export function noTimeTasks(sources: RangeSources, days: readonly string[], zone: string | null): Map<string, Task[]> {
  const blockDays = new Set<string>();
  for (const b of sources.blocks) blockDays.add(`${b.taskId}\n${blockDay(b, zone)}`);
  const wanted = new Set(days);
  const out = new Map<string, Task[]>(days.map((d) => [d, []]));
  for (const task of sources.tasks) {
    if (task.done || task.due === null || !wanted.has(task.due) || pausedLegacy(task)) continue;
    if (blockDays.has(`${task.id}\n${task.due}`)) continue;
    out.get(task.due)!.push(task);
  }
  return out;
}
