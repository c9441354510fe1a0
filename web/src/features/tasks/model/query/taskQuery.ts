// Filtering and sorting tasks, shared by the boards and the calendar's task
// panel: date buckets, the text match, comparators, and tolerant readers for
// stored preferences.
import { addDays } from "../../../../lib/dates/calendar";
import type { Task } from "../records/task";

export type DateBucket = "overdue" | "today" | "week" | "nodate";

export const DATE_BUCKETS: readonly { key: DateBucket; label: string }[] = [
  { key: "overdue", label: "Overdue" },
  { key: "today", label: "Today" },
  { key: "week", label: "Next 7 days" },
  { key: "nodate", label: "No date" },
];

export const FILTER_PRIORITIES: readonly number[] = [1, 2, 3, 4];

export function inDateBucket(task: Pick<Task, "due">, bucket: DateBucket, today: string, end: string = addDays(today, 7)): boolean {
  const due = task.due;
  switch (bucket) {
    case "overdue":
      return due !== null && due < today;
    case "today":
      return due === today;
    case "week":
      return due !== null && due >= today && due < end;
    case "nodate":
      return due === null;
  }
}

/** Every word of the query occurs in the title or the description (locale lower case). */
export function matchesText(task: Pick<Task, "title" | "description">, query: string): boolean {
  const words = query.toLocaleLowerCase().split(/\s+/).filter(Boolean);
  if (words.length === 0) return true;
  const haystack = `${task.title}\n${task.description}`.toLocaleLowerCase();
  return words.every((w) => haystack.includes(w));
}

/** 0 when equal; an absent value after a present one in either direction. */
export function compareNullsLast<T extends string | number>(a: T | null | undefined, b: T | null | undefined, direction: 1 | -1): number {
  const aMissing = a === null || a === undefined;
  const bMissing = b === null || b === undefined;
  if (aMissing && bMissing) return 0;
  if (aMissing) return 1;
  if (bMissing) return -1;
  if (a === b) return 0;
  return a < b ? -direction : direction;
}

export type TaskSort = "due" | "priority" | "title" | "created";
export const TASK_SORTS: readonly TaskSort[] = ["due", "priority", "title", "created"];

const titles = new Intl.Collator(undefined, { sensitivity: "base", numeric: true });

export function taskComparator(sort: TaskSort, direction: 1 | -1): (a: Task, b: Task) => number {
  switch (sort) {
    case "due":
      return (a, b) =>
        compareNullsLast(a.due, b.due, direction) || compareNullsLast(a.dueTime, b.dueTime, direction) || a.priority - b.priority;
    case "priority":
      return (a, b) => direction * (a.priority - b.priority) || compareNullsLast(a.due, b.due, 1) || compareNullsLast(a.dueTime, b.dueTime, 1);
    case "title":
      return (a, b) => {
        const aBlank = a.title.trim() === "";
        const bBlank = b.title.trim() === "";
        if (aBlank !== bBlank) return aBlank ? 1 : -1;
        return direction * titles.compare(a.title, b.title);
      };
    case "created":
      return (a, b) => direction * ((b.createdAt ?? 0) - (a.createdAt ?? 0));
  }
}

/** The final tie-break: the id as a plain string. */
export function byId(a: Pick<Task, "id">, b: Pick<Task, "id">): number {
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

// ---- Stored preferences ----

/** JSON text read as an object; anything else gives {}. */
export function readObject(text: unknown): Record<string, unknown> {
  if (typeof text !== "string") return {};
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

export function pickAllowed<T>(value: unknown, allowed: readonly T[], fallback: T): T {
  return allowed.includes(value as T) ? (value as T) : fallback;
}

/** The members that pass, without duplicates; the fallback when the value is no array. */
export function readList<T>(value: unknown, test: (v: unknown) => v is T, fallback: T[]): T[] {
  if (!Array.isArray(value)) return fallback;
  return [...new Set(value.filter(test))];
}

export const isString = (v: unknown): v is string => typeof v === "string";
export const isPriority = (v: unknown): v is number => typeof v === "number" && Number.isInteger(v) && v >= 1 && v <= 4;

/** Removes the member when present, else appends it. */
export function toggleMember<T>(list: readonly T[], member: T): T[] {
  return list.includes(member) ? list.filter((m) => m !== member) : [...list, member];
}

export function sameMembers<T>(a: readonly T[], b: readonly T[]): boolean {
  const left = new Set(a);
  const right = new Set(b);
  return left.size === right.size && [...left].every((m) => right.has(m));
}
