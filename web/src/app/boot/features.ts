// What each feature adds to the engine the app opens (write hooks, for
// now). Every feature with a register.ts is listed here, once.
import type { RecordEngine } from "../../core/data/engine";
import { registerFocus } from "../../features/focus";
import { registerProgress } from "../../features/progress";
import { registerTasks } from "../../features/tasks";

const REGISTRATIONS: readonly ((engine: RecordEngine) => () => void)[] = [registerTasks, registerProgress, registerFocus];

/** Adds every feature's hooks to an engine, before its first write; returns their removal. */
export function registerFeatures(engine: RecordEngine): () => void {
  const removals = REGISTRATIONS.map((register) => register(engine));
  return () => {
    for (const remove of removals.reverse()) remove();
  };
}
