// The task tree: subtasks under their parents, safe against parent cycles
// that two devices can store between them.
import { compareByOrder } from "../../../../lib/orderKeys";
import { lowerBound } from "../../../../lib/sortedIndex";
import type { Task } from "./task";

export interface TaskTree {
  /** Every task by id, in no particular order. */
  byId: Map<string, Task>;
  roots: Task[];
  children(id: string): Task[];
  /** The parent as the tree counts it (null for roots, including cycle breakers). */
  parent(id: string): Task | null;
  /** Ancestors from the root down. */
  ancestors(id: string): Task[];
  /** All descendants, depth-first, pre-order. */
  descendants(id: string): Task[];
  /** Done and total of the direct children. */
  progress(id: string): { done: number; total: number };
}

/**
 * `sorted`: the tasks come in `compareByOrder` order, which the roots and
 * each parent's children then keep as they are. Sorting thousands of tasks
 * again after every write was a good part of what a write cost.
 */
export function taskTree(tasks: readonly Task[], { sorted = false }: { sorted?: boolean } = {}): TaskTree {
  const byId = new Map<string, Task>();
  for (const t of tasks) byId.set(t.id, t);

  // A parent counts only when it is in the list and the walk up never returns to the task.
  const parentOf = new Map<string, string>();
  for (const t of tasks) {
    if (t.parentId === null || !byId.has(t.parentId)) continue;
    const seen = new Set<string>([t.id]);
    let cyclic = false;
    for (let p: string | null = t.parentId; p !== null; ) {
      if (p === t.id) {
        cyclic = true;
        break;
      }
      if (seen.has(p)) break; // a cycle above us, not through us
      seen.add(p);
      const up: Task | undefined = byId.get(p);
      p = up && up.parentId !== null && byId.has(up.parentId) ? up.parentId : null;
    }
    if (!cyclic) parentOf.set(t.id, t.parentId);
  }

  const kids = new Map<string, Task[]>();
  const roots: Task[] = [];
  for (const t of byId.values()) {
    const p = parentOf.get(t.id);
    if (p === undefined) roots.push(t);
    else {
      let list = kids.get(p);
      if (!list) kids.set(p, (list = []));
      list.push(t);
    }
  }
  if (!sorted) {
    roots.sort(compareByOrder);
    for (const list of kids.values()) list.sort(compareByOrder);
  }

  return fromParts(byId, parentOf, kids, roots);
}

/**
 * The tree with these tasks' new views, each already in it under the same
 * parent, moved among its siblings when its order key changed; null when one
 * is not in the tree or changed its parent. Writing a new order key (a task
 * dragged in a list) otherwise built the whole tree again. As in
 * `withReplaced`, the maps are updated in place and the changed lists are
 * new arrays; `byId` keeps no order.
 */
export function withMoved(tree: TaskTree, tasks: readonly Task[]): TaskTree | null {
  const parts = partsOf.get(tree);
  if (!parts) return null;
  const { byId, parentOf, kids } = parts;
  for (const t of tasks) {
    const before = byId.get(t.id);
    if (!before || before.parentId !== t.parentId) return null;
  }
  const { listOf, roots } = listsToChange(parts);
  // All leave their places before any is put back, so each lands in a sorted list.
  for (const t of tasks) {
    const list = listOf(parentOf.get(t.id));
    list.splice(list.indexOf(byId.get(t.id) as Task), 1);
  }
  for (const t of tasks) {
    byId.set(t.id, t);
    const list = listOf(parentOf.get(t.id));
    list.splice(lowerBound(list, t, compareByOrder), 0, t);
  }
  return fromParts(byId, parentOf, kids, roots());
}

/**
 * The tree with these tasks' new views, each already in it under the same
 * parent and order key, so nothing moves; null when one is not. The maps
 * are updated in place (trees are read only at their latest); the roots and
 * each changed list of children are new arrays.
 */
export function withReplaced(tree: TaskTree, tasks: readonly Task[]): TaskTree | null {
  const parts = partsOf.get(tree);
  if (!parts) return null;
  const { byId, parentOf, kids } = parts;
  for (const t of tasks) {
    const before = byId.get(t.id);
    if (!before || before.parentId !== t.parentId || before.order !== t.order) return null;
  }
  const { listOf, roots } = listsToChange(parts);
  for (const t of tasks) {
    const before = byId.get(t.id) as Task;
    byId.set(t.id, t);
    const list = listOf(parentOf.get(t.id));
    list[list.indexOf(before)] = t;
  }
  return fromParts(byId, parentOf, kids, roots());
}

/**
 * The roots and lists of children of `parts` to change: each is copied the
 * first time it is asked for, so arrays handed out with earlier trees stay
 * as they were; `roots()` gives the roots after the changes.
 */
function listsToChange(parts: TreeParts): { listOf(parent: string | undefined): Task[]; roots(): Task[] } {
  let roots = parts.roots;
  let copiedRoots = false;
  const copied = new Set<string>();
  return {
    listOf(p) {
      if (p === undefined) {
        if (!copiedRoots) {
          roots = roots.slice();
          copiedRoots = true;
        }
        return roots;
      }
      let list = parts.kids.get(p) ?? [];
      if (!copied.has(p)) {
        parts.kids.set(p, (list = list.slice()));
        copied.add(p);
      }
      return list;
    },
    roots: () => roots,
  };
}

interface TreeParts {
  byId: Map<string, Task>;
  parentOf: Map<string, string>;
  kids: Map<string, Task[]>;
  roots: Task[];
}

const partsOf = new WeakMap<TaskTree, TreeParts>();

function fromParts(byId: Map<string, Task>, parentOf: Map<string, string>, kids: Map<string, Task[]>, roots: Task[]): TaskTree {
  const children = (id: string) => kids.get(id) ?? [];
  const parent = (id: string) => {
    const p = parentOf.get(id);
    return p === undefined ? null : (byId.get(p) ?? null);
  };
  const tree: TaskTree = {
    byId,
    roots,
    children,
    parent,
    ancestors(id) {
      const out: Task[] = [];
      for (let p = parent(id); p && out.length < byId.size; p = parent(p.id)) out.push(p);
      return out.reverse();
    },
    descendants(id) {
      const out: Task[] = [];
      const seen = new Set<string>([id]);
      const visit = (at: string) => {
        for (const c of children(at)) {
          if (seen.has(c.id)) continue;
          seen.add(c.id);
          out.push(c);
          visit(c.id);
        }
      };
      visit(id);
      return out;
    },
    progress(id) {
      const list = children(id);
      return { done: list.filter((c) => c.done).length, total: list.length };
    },
  };
  partsOf.set(tree, { byId, parentOf, kids, roots });
  return tree;
}

export interface DisplayRow {
  task: Task;
  depth: number;
  childCount: number;
  /** Shown when the real parent is not the row above it in the tree, or the task sits deeper than three levels. */
  parentLabel: Task | null;
}

export const MAX_INDENT = 3;

/** Rows for a list: each shown task under its nearest shown ancestor, indented at most three levels. */
export function flattenTree(shown: readonly Task[], tree: TaskTree, collapsed: ReadonlySet<string> = new Set()): DisplayRow[] {
  const shownIds = new Set(shown.map((t) => t.id));
  const displayParent = new Map<string, string>();
  for (const t of shown) {
    if (t.parentId === null) continue;
    for (const a of tree.ancestors(t.id).reverse()) {
      if (shownIds.has(a.id)) {
        displayParent.set(t.id, a.id);
        break;
      }
    }
  }
  const grouped = new Map<string, Task[]>();
  const top: Task[] = [];
  for (const t of shown) {
    const p = displayParent.get(t.id);
    if (p === undefined) top.push(t);
    else {
      let list = grouped.get(p);
      if (!list) grouped.set(p, (list = []));
      list.push(t);
    }
  }
  const rows: DisplayRow[] = [];
  const emit = (t: Task, level: number) => {
    const group = grouped.get(t.id) ?? [];
    const realParent = tree.parent(t.id);
    const showParent = realParent !== null && (realParent.id !== displayParent.get(t.id) || level > MAX_INDENT);
    rows.push({ task: t, depth: Math.min(level, MAX_INDENT), childCount: group.length, parentLabel: showParent ? realParent : null });
    if (collapsed.has(t.id)) return;
    for (const c of group) emit(c, level + 1);
  };
  for (const t of top) emit(t, 0);
  return rows;
}
