// What the tasks feature adds to an engine: the routines' write hooks.
import type { RecordEngine } from "../../core/data/engine";
import { registerRoutineHooks } from "./model/routines/hooks";

/** Adds the tasks feature's hooks to an engine; returns their removal. */
export function register(engine: RecordEngine): () => void {
  return registerRoutineHooks(engine);
}
