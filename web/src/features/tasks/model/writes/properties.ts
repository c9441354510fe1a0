// Small task property writes.
import type { RecordEngine } from "../../../../core/data/engine";
import type { Effort } from "../records/effort";
import type { Task } from "../records/task";

export function setEffort(engine: RecordEngine, task: Task, effort: Effort | null): Promise<void> {
  return engine.set("task", task.id, { effort });
}

/** The frog is true or cleared (null). */
export function setFrog(engine: RecordEngine, task: Task, frog: boolean): Promise<void> {
  return engine.set("task", task.id, { frog: frog ? true : null });
}

/** true: never earns XP; false: earns even in the Inbox; null: the default. */
export function setNoXp(engine: RecordEngine, task: Task, noXp: boolean | null): Promise<void> {
  return engine.set("task", task.id, { no_xp: noXp });
}

export function setPriority(engine: RecordEngine, task: Task, priority: number): Promise<void> {
  return engine.set("task", task.id, { priority });
}

/** The resume note, trimmed; blank is stored as null. */
export function setResumeNote(engine: RecordEngine, task: Task, text: string): Promise<void> {
  const trimmed = text.trim();
  return engine.set("task", task.id, { resume_note: trimmed === "" ? null : trimmed });
}
