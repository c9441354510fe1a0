// The field sum shown after a lane's or a column's count.
import { formatLength } from "../../../lib/dates/time";
import { effortPoints, type Task } from "../../tasks";
import type { BoardSum } from "./prefs";

/** A task with a due time and no duration takes half an hour. */
const DEFAULT_TIMED_MINUTES = 30;

export function fieldSum(tasks: readonly Task[], sum: BoardSum, subtaskCount: (id: string) => number): string | null {
  let total = 0;
  for (const t of tasks) {
    if (sum === "duration") total += t.duration ?? (t.dueTime !== null ? DEFAULT_TIMED_MINUTES : 0);
    else if (sum === "subtasks") total += subtaskCount(t.id);
    else if (sum === "effort") total += effortPoints(t.effort);
  }
  if (sum === "none" || total === 0) return null;
  if (sum === "duration") return formatLength(total);
  if (sum === "subtasks") return `${total} ${total === 1 ? "subtask" : "subtasks"}`;
  return `${total} ${total === 1 ? "pt" : "pts"}`;
}
