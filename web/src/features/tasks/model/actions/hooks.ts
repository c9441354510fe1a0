// What task actions leave to features that come later: the game's gains on
// completion toasts and stopping a task's focus timer. Until a
// feature installs them, completing shows the plain toast and stops nothing.
import type { RecordEngine } from "../../../../core/data/engine";
import type { Task } from "../records/task";

export interface ToastWords {
  title: string;
  description?: string;
}

export interface TaskActionHooks {
  /** Taken before a change that may complete tasks; handed back to `completionText`. */
  gameMark?(engine: RecordEngine): unknown;
  /** The toast's words with what the change earned, or null to keep the plain ones. */
  completionToast?(engine: RecordEngine, mark: unknown, title: string, description: string, completed: readonly Task[]): ToastWords | null;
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
