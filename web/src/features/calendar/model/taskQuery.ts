// Filtering and sorting of tasks as the task panel does it: date buckets,
// the text match and the comparators.
import { addDays } from "../../../lib/dates/calendar";
import type { Task } from "../../tasks";

export type DateBucket = "overdue" | "today" | "week" | "nodate";

/** Whether a task's due date falls in a bucket; the week runs to `end` (today + 7). */
export function inDateBucket(task: Pick<Task, "due">, bucket: DateBucket, today: string, end: string = addDays(today, 7)): boolean {
  const due = task.due;
  if (bucket === "nodate") return due === null;
  if (due === null) return false;
  if (bucket === "overdue") return due < today;
  if (bucket === "today") return due === today;
  return due >= today && due < end;
}

/** Every word of the query, in any order, in the title or the description. */
export function matchesText(task: Pick<Task, "title" | "description">, query: string): boolean {
  const words = query.toLocaleLowerCase().split(/\s+/).filter((w) => w !== "");
  if (words.length === 0) return true;
  const haystack = `${task.title}\n${task.description}`.toLocaleLowerCase();
  return words.every((w) => haystack.includes(w));
}

/** Absent values last whatever the direction. */
export function compareNullsLast<T extends string | number>(a: T | null, b: T | null, direction: 1 | -1): number {
  if (a === b) return 0;
  if (a === null) return 1;
  if (b === null) return -1;
  return a < b ? -direction : direction;
}

export type TaskSort = "due" | "priority" | "title" | "created";

const titleCollator = new Intl.Collator(undefined, { sensitivity: "base", numeric: true });

export function taskComparator(sort: TaskSort, direction: 1 | -1): (a: Task, b: Task) => number {
  const dueTime = (a: Task, b: Task, d: 1 | -1) => compareNullsLast(a.due, b.due, d) || compareNullsLast(a.dueTime, b.dueTime, d);
  switch (sort) {
    case "due":
      return (a, b) => dueTime(a, b, direction) || a.priority - b.priority;
    case "priority":
      return (a, b) => direction * (a.priority - b.priority) || dueTime(a, b, 1);
    case "title":
      return (a, b) => {
        const blankA = a.title.trim() === "";
        const blankB = b.title.trim() === "";
        if (blankA !== blankB) return blankA ? 1 : -1;
        return direction * titleCollator.compare(a.title, b.title);
      };
    case "created":
      return (a, b) => direction * ((b.createdAt ?? 0) - (a.createdAt ?? 0));
  }
}
