// The rows of one day: tasks with a block that day (by the block's start),
// then the tasks due that day without one. Days are the viewer's.
import { compareByDue } from "../records/queries";
import type { Task } from "../records/task";
import { blockDay, blockStart, type Block } from "../blocks/block";

/** Day → task id → the task's earliest block that day. */
export type BlocksByDay = Map<string, Map<string, Block>>;

/** Groups blocks by the viewer's local day, keeping each task's earliest block of the day. */
export function blocksByDay(blocks: readonly Block[], zone: string | null): BlocksByDay {
  const out: BlocksByDay = new Map();
  const starts = new Map<Block, number>();
  const start = (b: Block) => {
    let s = starts.get(b);
    if (s === undefined) starts.set(b, (s = blockStart(b, zone)));
    return s;
  };
  for (const b of blocks) {
    const day = blockDay(b, zone);
    let byTask = out.get(day);
    if (!byTask) out.set(day, (byTask = new Map()));
    const held = byTask.get(b.taskId);
    if (!held || start(b) < start(held)) byTask.set(b.taskId, b);
  }
  return out;
}

export interface DayRow {
  task: Task;
  /** The task's earliest block that day, if it has one. */
  block: Block | null;
}

/** The rows of a day: with a block that day first (by start, then due), then due that day without one. */
export function dayTasks(
  tasks: readonly Task[],
  date: string,
  byDay: BlocksByDay,
  excluded: ReadonlySet<string>,
  zone: string | null,
): DayRow[] {
  const blocks = byDay.get(date);
  const withBlock: DayRow[] = [];
  const due: DayRow[] = [];
  for (const task of tasks) {
    if (excluded.has(task.id)) continue;
    const block = blocks?.get(task.id);
    if (block) withBlock.push({ task, block });
    else if (task.due === date) due.push({ task, block: null });
  }
  withBlock.sort((a, b) => blockStart(a.block!, zone) - blockStart(b.block!, zone) || compareByDue(a.task, b.task));
  due.sort((a, b) => compareByDue(a.task, b.task));
  return [...withBlock, ...due];
}
