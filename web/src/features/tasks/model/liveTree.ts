// The tree of all live tasks, each occurrence seen through its routine.
import type { RecordEngine } from "../../../core/data/engine";
import { cached, plainEngine, versionsOf } from "./engineAccess";
import { liveTasks } from "./records/queries";
import type { Task } from "./records/task";
import { taskTree, withReplaced, type TaskTree } from "./records/tree";
import { resolveStored } from "./routines/occurrence";

interface Last {
  live: readonly Task[];
  resolved: Task[];
  routines: number;
  tree: TaskTree;
}

const lastTrees = new WeakMap<RecordEngine, Last>();

/** Changed tasks beyond this many rebuild the tree. */
const FOLLOW_LIMIT = 64;

export function liveTaskTree(engine: RecordEngine): TaskTree {
  return cached(engine, "liveTree", versionsOf(engine, "task", "routine"), () => {
    const base = plainEngine(engine);
    const live = liveTasks(engine);
    const routines = engine.recordsVersionOf("routine");
    const last = lastTrees.get(base);
    const next = (last && last.routines === routines && followed(engine, last, live)) || built(engine, live, routines);
    lastTrees.set(base, next);
    return next.tree;
  });
}

function built(engine: RecordEngine, live: readonly Task[], routines: number): Last {
  const resolved = live.map((t) => resolveStored(engine, t));
  return { live, resolved, routines, tree: taskTree(resolved, { sorted: true }) };
}

/** The last tree with the new views of the tasks that changed in place, when the same tasks stand in the same order. */
function followed(engine: RecordEngine, last: Last, live: readonly Task[]): Last | null {
  if (live.length !== last.live.length) return null;
  const changed: number[] = [];
  for (let i = 0; i < live.length; i++) {
    const now = live[i] as Task;
    const before = last.live[i] as Task;
    if (now === before) continue;
    if (now.id !== before.id || changed.length >= FOLLOW_LIMIT) return null;
    changed.push(i);
  }
  const resolved = changed.length > 0 ? last.resolved.slice() : last.resolved;
  const views: Task[] = [];
  for (const i of changed) {
    const view = resolveStored(engine, live[i] as Task);
    resolved[i] = view;
    views.push(view);
  }
  const tree = views.length > 0 ? withReplaced(last.tree, views) : last.tree;
  return tree && { live, resolved, routines: last.routines, tree };
}
