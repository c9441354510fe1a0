// Which open tasks may be the weekly boss, in the order the picker lists
// them: big tasks with subtasks make the best bosses (each subtask is a hit).
import type { Task } from "../../tasks";
import type { GameData } from "./gameData";

export interface BossCandidate {
  task: Task;
  subtasks: number;
}

const pausedRepeat = (t: Task): boolean => t.repeat !== null && t.repeatPaused;
const byText = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);

/** Open L and XL tasks: those with subtasks first, then more subtasks, higher priority, title, id. */
export function bossCandidates(data: Pick<GameData, "live" | "children">): BossCandidate[] {
  const out: BossCandidate[] = [];
  for (const task of data.live.values()) {
    if (task.done || pausedRepeat(task) || (task.effort !== "l" && task.effort !== "xl")) continue;
    out.push({ task, subtasks: data.children.get(task.id)?.length ?? 0 });
  }
  return out.sort(
    (a, b) =>
      Number(b.subtasks > 0) - Number(a.subtasks > 0) ||
      b.subtasks - a.subtasks ||
      a.task.priority - b.task.priority ||
      byText(a.task.title, b.task.title) ||
      byText(a.task.id, b.task.id),
  );
}
