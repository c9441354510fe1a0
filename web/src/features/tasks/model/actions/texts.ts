// Small texts the action toasts share.
import { dueLabel } from "../../../../lib/dates/labels";
import type { Task } from "../records/task";

/** The title a toast names a task by: "Untitled" when blank. */
export function titleOf(task: Pick<Task, "title">): string {
  return task.title.trim() === "" ? "Untitled" : task.title;
}

/** "1 task", "3 tasks". */
export function countOf(n: number, word: string): string {
  return `${n} ${word}${n === 1 ? "" : "s"}`;
}

/** The first three titles, then " and <n> more". */
export function titleList(titles: readonly string[]): string {
  const shown = titles.slice(0, 3).join(", ");
  return titles.length > 3 ? `${shown} and ${titles.length - 3} more` : shown;
}

/** A date's label in running text: "today", "tomorrow", "friday", "12 Jun". */
export function dateInText(date: string, today: string): string {
  return dueLabel(date, today).toLowerCase();
}
