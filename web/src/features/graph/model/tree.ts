// The tree around a root note: breadth first over links from it (or
// backlinks to it), cut at a depth, with collapsible branches.
import { allowedEdges, clampDepth } from "./visibility";
import type { GraphModel, GraphVisibility } from "./types";

export type TreeDirection = "out" | "in";

export interface GraphTree {
  root: number;
  direction: TreeDirection;
  depth: number;
  /** Per node: parent index, -1 for the root, -2 when not in the tree. */
  parent: Int32Array;
  /** Per node: level below the root, -1 when not in the tree. */
  level: Int16Array;
  children: Map<number, number[]>;
  /** Tree nodes in breadth-first order. */
  order: number[];
  /** Neighbours past the depth limit, per node. */
  cut: Map<number, number>;
  extra: { source: number; target: number; kind: "back" | "cross" }[];
}

export const AUTO_COLLAPSE_CHILDREN = 25;

export function buildGraphTree(model: GraphModel, vis: GraphVisibility, root: number, direction: TreeDirection, depth: number): GraphTree | null {
  if (root < 0 || root >= model.nodes.length) return null;
  const d = clampDepth(depth, 8);
  const allowed = allowedEdges(model, vis, root);
  const n = model.nodes.length;
  const parent = new Int32Array(n).fill(-2);
  const level = new Int16Array(n).fill(-1);
  const children = new Map<number, number[]>();
  const cut = new Map<number, number>();
  const counted = new Uint8Array(n);
  parent[root] = -1;
  level[root] = 0;
  const order = [root];
  const neighboursOf = (node: number): number[] => {
    const list = direction === "out" ? model.out[node]! : model.in[node]!;
    const out: number[] = [];
    for (const ei of list) {
      if (!allowed[ei]) continue;
      const e = model.edges[ei]!;
      const other = direction === "out" ? e.target : e.source;
      if (other !== node) out.push(other);
    }
    return out.sort((a, b) => model.nodes[a]!.sort - model.nodes[b]!.sort);
  };
  for (let i = 0; i < order.length; i++) {
    const node = order[i]!;
    const atLimit = level[node]! >= d;
    for (const other of neighboursOf(node)) {
      if (parent[other] !== -2 || counted[other]) continue;
      if (atLimit) {
        counted[other] = 1;
        cut.set(node, (cut.get(node) ?? 0) + 1);
        continue;
      }
      parent[other] = node;
      level[other] = level[node]! + 1;
      order.push(other);
      const list = children.get(node) ?? [];
      list.push(other);
      children.set(node, list);
    }
  }
  const isAncestor = (a: number, of: number): boolean => {
    for (let p = of; p >= 0; p = parent[p]!) if (p === a) return true;
    return false;
  };
  const extra: GraphTree["extra"] = [];
  for (const e of model.edges) {
    if (!allowed[e.index] || e.source === e.target) continue;
    if (parent[e.source] === -2 || parent[e.target] === -2) continue;
    const from = direction === "out" ? e.source : e.target;
    const to = direction === "out" ? e.target : e.source;
    if (parent[to] === from) continue;
    extra.push({ source: from, target: to, kind: isAncestor(to, from) ? "back" : "cross" });
  }
  return { root, direction, depth: d, parent, level, children, order, cut, extra };
}

/** The collapsed set: branches with many children start collapsed; the user's choices win. */
export function collapsedNodes(tree: GraphTree, choices: ReadonlyMap<number, boolean> = new Map()): Set<number> {
  const out = new Set<number>();
  for (const [node, kids] of tree.children) if (node !== tree.root && kids.length > AUTO_COLLAPSE_CHILDREN) out.add(node);
  for (const [node, collapsed] of choices) {
    if (collapsed) out.add(node);
    else out.delete(node);
  }
  out.delete(-1);
  return out;
}

export interface ShownTree {
  shown: Uint8Array;
  /** Hidden descendants of each collapsed shown node. */
  hidden: Map<number, number>;
}

export function shownTree(tree: GraphTree, collapsed: ReadonlySet<number>, count: number): ShownTree {
  const shown = new Uint8Array(count);
  const hidden = new Map<number, number>();
  for (const node of tree.order) {
    const p = tree.parent[node]!;
    if (node === tree.root || (p >= 0 && shown[p] && (p === tree.root || !collapsed.has(p)))) shown[node] = 1;
  }
  const size = new Map<number, number>();
  for (let i = tree.order.length - 1; i >= 0; i--) {
    const node = tree.order[i]!;
    let s = 0;
    for (const c of tree.children.get(node) ?? []) s += 1 + (size.get(c) ?? 0);
    size.set(node, s);
  }
  for (const node of collapsed) if (shown[node] && node !== tree.root && (size.get(node) ?? 0) > 0) hidden.set(node, size.get(node)!);
  return { shown, hidden };
}

/** "+N" for a collapsed node, or its cut count at the depth limit. */
export function treeBadge(tree: GraphTree, shown: ShownTree, node: number): string | null {
  const h = shown.hidden.get(node);
  if (h !== undefined) return `+${h}`;
  const c = tree.cut.get(node);
  return c !== undefined && c > 0 ? `+${c}` : null;
}
