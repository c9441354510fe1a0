// How a card and a table row put a task's repeat into words.
import { describeRepeat, describeRule, type Routine, type Task } from "../../tasks";

/** The repeat badge's title: the rule in words, or the routine with the occurrences missed before this one. */
export function repeatTitle(task: Pick<Task, "routineId" | "repeat" | "missedEarlier">): string {
  if (task.routineId !== null) return task.missedEarlier > 0 ? `Part of a routine · ${task.missedEarlier} missed before this one` : "Part of a routine";
  return task.repeat ? describeRepeat(task.repeat) : "Repeats";
}

/** The table's Repeat cell: the routine's rule or the repeat in words, "Paused · " first when paused. */
export function repeatCell(task: Pick<Task, "routineId" | "repeat" | "repeatPaused">, routine: Pick<Routine, "rule" | "paused"> | undefined): string {
  if (task.routineId !== null) return routine ? `${routine.paused ? "Paused · " : ""}${describeRule(routine.rule)}` : "Part of a routine";
  if (task.repeat === null) return "";
  return `${task.repeatPaused ? "Paused · " : ""}${describeRepeat(task.repeat)}`;
}
