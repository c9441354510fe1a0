// The tree of all live tasks, each occurrence seen through its routine.
import type { RecordEngine } from "../../../core/data/engine";
import { cached, versionsOf } from "./engineAccess";
import { liveTasks } from "./records/queries";
import { taskTree, type TaskTree } from "./records/tree";
import { resolveStored } from "./routines/occurrence";

export function liveTaskTree(engine: RecordEngine): TaskTree {
  return cached(engine, "liveTree", versionsOf(engine, "task", "routine"), () =>
    taskTree(
      liveTasks(engine).map((t) => resolveStored(engine, t)),
      { sorted: true },
    ),
  );
}
