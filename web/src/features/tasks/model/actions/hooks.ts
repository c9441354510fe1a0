// What task actions leave to features that come later: the game's summary
// line on completion toasts and stopping a task's focus timer. Until a
// feature installs them, completing shows the plain toast and stops nothing.
import type { RecordEngine } from "../../../../core/data/engine";
import type { Task } from "../records/task";

export interface TaskActionHooks {
  /** Taken before a change that may complete tasks; handed back to `completionText`. */
  gameMark?(engine: RecordEngine): unknown;
  /** The toast description with the game's summary line, or null to keep the plain one. */
  completionText?(engine: RecordEngine, mark: unknown, title: string, description: string, completed: readonly Task[]): string | null;
  /** Stops the running focus session when it belongs to the task; runs inside the undoable change. */
  stopFocusFor?(engine: RecordEngine, taskId: string): Promise<void> | void;
}

let hooks: TaskActionHooks = {};

/** Installs the hooks (null removes them); returns the removal. */
export function setTaskActionHooks(next: TaskActionHooks | null): () => void {
  hooks = next ?? {};
  return () => {
    if (hooks === next) hooks = {};
  };
}

export function taskActionHooks(): TaskActionHooks {
  return hooks;
}
