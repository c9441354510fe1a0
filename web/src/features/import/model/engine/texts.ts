// The words the import shows for counts: summaries of what an import adds
// or added.
import type { ImportCounts } from "./existing";

/** "1 task", "2 tasks". */
export function counted(n: number, one: string, many = `${one}s`): string {
  return `${n} ${n === 1 ? one : many}`;
}

/** What a plan will add: "2 new projects · 5 tasks", or "Nothing new". */
export function willAddSummary(c: ImportCounts): string {
  const parts: string[] = [];
  if (c.projects > 0) parts.push(counted(c.projects, "new project"));
  if (c.tasks > 0) parts.push(counted(c.tasks, "task"));
  if (c.subtasks > 0) parts.push(counted(c.subtasks, "subtask"));
  if (c.routines > 0) parts.push(counted(c.routines, "routine"));
  if (c.notes > 0) parts.push(counted(c.notes, "note"));
  if (c.attachments > 0) parts.push(counted(c.attachments, "attachment"));
  return parts.length > 0 ? parts.join(" · ") : "Nothing new";
}

/** What a past import added: projects, tasks (with subtasks), routines and notes. */
export function pastImportSummary(c: ImportCounts): string {
  const parts: string[] = [];
  if (c.projects > 0) parts.push(counted(c.projects, "project"));
  if (c.tasks + c.subtasks > 0) parts.push(counted(c.tasks + c.subtasks, "task"));
  if (c.routines > 0) parts.push(counted(c.routines, "routine"));
  if (c.notes > 0) parts.push(counted(c.notes, "note"));
  return parts.length > 0 ? parts.join(" · ") : "Nothing new";
}

/** Whether the plan adds anything at all. */
export function addsAnything(c: ImportCounts): boolean {
  return c.projects + c.tasks + c.subtasks + c.routines + c.notes + c.attachments > 0;
}
