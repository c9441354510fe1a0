// The tree of all live tasks, each occurrence seen through its routine.
import type { RecordEngine } from "../../../core/data/engine";
import { cached, plainEngine, versionsOf } from "./engineAccess";
import { liveTask, liveTasks } from "./records/queries";
import type { Task } from "./records/task";
import { taskTree, withMoved, withReplaced, type TaskTree } from "./records/tree";
import { resolveStored } from "./routines/occurrence";

interface Last {
  /** The engine's `recordsVersion` the tree was brought up to. */
  version: number;
  routines: number;
  tree: TaskTree;
}

const lastTrees = new WeakMap<RecordEngine, Last>();

/** Changed tasks beyond this many rebuild the tree. */
const FOLLOW_LIMIT = 64;

export function liveTaskTree(engine: RecordEngine): TaskTree {
  return cached(engine, "liveTree", versionsOf(engine, "task", "routine"), () => {
    const base = plainEngine(engine);
    const routines = engine.recordsVersionOf("routine");
    const last = lastTrees.get(base);
    const next = (last && last.routines === routines && followed(engine, base, last)) || built(engine, base, routines);
    lastTrees.set(base, next);
    return next.tree;
  });
}

function built(engine: RecordEngine, base: RecordEngine, routines: number): Last {
  const resolved = liveTasks(engine).map((t) => resolveStored(engine, t));
  return { version: base.recordsVersion, routines, tree: taskTree(resolved, { sorted: true }) };
}

/**
 * The last tree with the new views of the written tasks, when each was and
 * still is live under the same parent; a new order key moves it among its
 * siblings. Anything else (a task added, removed or put under another parent)
 * builds the tree again.
 */
function followed(engine: RecordEngine, base: RecordEngine, last: Last): Last | null {
  const changes = base.changedSince(last.version);
  if (changes === null) return null;
  const ids = new Set<string>();
  for (const c of changes) if (c.type === "task") ids.add(c.id);
  if (ids.size > FOLLOW_LIMIT) return null;
  const views: Task[] = [];
  let moved = false;
  for (const id of ids) {
    const now = liveTask(engine, id);
    const before = last.tree.byId.get(id);
    if (!now && !before) continue;
    if (!now || !before) return null;
    const view = resolveStored(engine, now);
    if (view.order !== before.order) moved = true;
    views.push(view);
  }
  const tree = views.length === 0 ? last.tree : moved ? withMoved(last.tree, views) : withReplaced(last.tree, views);
  return tree && { version: base.recordsVersion, routines: last.routines, tree };
}
