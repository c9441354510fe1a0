// Layout jobs built from the model and what is visible.
import type { GraphGrouping } from "../model/groups";
import type { GraphModel, GraphVisibility } from "../model/types";
import type { FoldersJob, ForceJob, LayersJob } from "./jobs";

export function nodeRadius(model: GraphModel, i: number, sizeByLinks = true): number {
  const node = model.nodes[i]!;
  switch (node.kind) {
    case "note":
      return sizeByLinks ? Math.min(12, 4 + 1.2 * Math.sqrt(node.degree)) : 5;
    case "project":
      return 7;
    case "unresolved":
      return 4;
    default:
      return 4.5;
  }
}

function visibleNodes(vis: GraphVisibility): Uint32Array {
  const out: number[] = [];
  for (let i = 0; i < vis.nodes.length; i++) if (vis.nodes[i]) out.push(i);
  return Uint32Array.from(out);
}

export function forceJob(model: GraphModel, vis: GraphVisibility, grouping: GraphGrouping | null, seed: { x: Float32Array; y: Float32Array } | null): ForceJob {
  const nodes = visibleNodes(vis);
  const pairs = new Set<number>();
  const edges: number[] = [];
  const n = model.nodes.length;
  for (const e of model.edges) {
    if (!vis.edges[e.index] || e.source === e.target) continue;
    const a = Math.min(e.source, e.target);
    const b = Math.max(e.source, e.target);
    const key = a * n + b;
    if (pairs.has(key)) continue;
    pairs.add(key);
    edges.push(a, b);
  }
  return {
    count: n,
    nodes,
    edges: Uint32Array.from(edges),
    radius: Float32Array.from(nodes, (i) => nodeRadius(model, i)),
    group: Int16Array.from(nodes, (i) => grouping?.of[i] ?? -1),
    sort: Int32Array.from(nodes, (i) => model.nodes[i]!.sort),
    seedX: seed?.x ?? null,
    seedY: seed?.y ?? null,
    random: 1,
  };
}

export function layersJob(model: GraphModel, vis: GraphVisibility): LayersJob {
  const nodes = visibleNodes(vis);
  const edges: number[] = [];
  for (const e of model.edges) if (vis.edges[e.index]) edges.push(e.source, e.target);
  return { count: model.nodes.length, nodes, edges: Uint32Array.from(edges), sort: Int32Array.from(nodes, (i) => model.nodes[i]!.sort) };
}

export function foldersJob(model: GraphModel, vis: GraphVisibility): FoldersJob {
  const nodes = visibleNodes(vis);
  const folderOf = (i: number): string | null => {
    const node = model.nodes[i]!;
    if (node.kind === "note") return node.folders[node.folders.length - 1] ?? null;
    if (node.kind === "project") return null;
    let best: { sort: number; folder: string | null } | null = null;
    for (const ei of model.in[i]!) {
      const e = model.edges[ei]!;
      const src = model.nodes[e.source]!;
      if (src.kind !== "note" || !vis.nodes[src.index]) continue;
      if (!best || src.sort < best.sort) best = { sort: src.sort, folder: src.folders[src.folders.length - 1] ?? null };
    }
    return best?.folder ?? null;
  };
  return {
    count: model.nodes.length,
    nodes,
    folder: Array.from(nodes, folderOf),
    folders: [...model.folders].map(([id, f]) => ({ id, parentId: f.parentId })),
    radius: Float32Array.from(nodes, (i) => Math.max(6 * Math.sqrt(1 + Math.sqrt(model.nodes[i]!.degree)), nodeRadius(model, i) + 1)),
    sort: Int32Array.from(nodes, (i) => model.nodes[i]!.sort),
  };
}

/** A least-recently-used map. */
export class Lru<V> {
  private readonly map = new Map<string, V>();
  constructor(private readonly limit: number) {}
  get(key: string): V | undefined {
    const v = this.map.get(key);
    if (v !== undefined) {
      this.map.delete(key);
      this.map.set(key, v);
    }
    return v;
  }
  set(key: string, v: V): void {
    this.map.delete(key);
    this.map.set(key, v);
    while (this.map.size > this.limit) this.map.delete(this.map.keys().next().value!);
  }
  has(key: string): boolean {
    return this.map.has(key);
  }
  get size(): number {
    return this.map.size;
  }
}

/** Positions of an older model carried to the current one by node key. */
export function carryPositions(from: { keys: readonly string[]; x: Float32Array; y: Float32Array }, to: GraphModel): { x: Float32Array; y: Float32Array } {
  const x = new Float32Array(to.nodes.length).fill(NaN);
  const y = new Float32Array(to.nodes.length).fill(NaN);
  from.keys.forEach((key, i) => {
    const j = to.byKey.get(key);
    if (j !== undefined) {
      x[j] = from.x[i]!;
      y[j] = from.y[i]!;
    }
  });
  return { x, y };
}
