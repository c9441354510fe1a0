// The drawable scene: typed arrays per node and the edges to draw, built
// from the model, what is visible, the positions and the view.
import type { GraphGrouping } from "../model/groups";
import type { GraphModel, GraphVisibility } from "../model/types";
import type { GraphTree } from "../model/tree";
import type { TreeOrientation } from "../model/views";
import type { Region } from "../layout/jobs";
import type { Box } from "./camera";

export type Shape = 0 | 1 | 2 | 3 | 4 | 5; // circle, hollow circle, square, diamond, open diamond, hexagon
export type EdgeStyle = "link" | "tree" | "cross" | "back" | "embed" | "task" | "project" | "folders" | "cycle" | "long";

export interface GraphScene {
  version: number;
  count: number;
  x: Float32Array;
  y: Float32Array;
  r: Float32Array;
  shape: Uint8Array;
  style: Uint8Array;
  visible: Uint8Array;
  label: string[];
  rank: Float32Array;
  badge: (string | null)[];
  edges: Uint32Array;
  edgeStyle: EdgeStyle[];
  regions: (Region & { label: string; slot: number })[];
  /** Links between sibling folder regions (indices into `regions`), weighted by the note links they stand for. */
  folderLinks: { a: number; b: number; weight: number }[];
  orientation: TreeOrientation | null;
  bounds: Box;
  live: boolean;
}

let versions = 0;

export interface SceneInput {
  model: GraphModel;
  vis: GraphVisibility;
  positions: { x: Float32Array; y: Float32Array } | null;
  grouping: GraphGrouping | null;
  layout: "force" | "tree" | "layers" | "folders";
  orientation?: TreeOrientation;
  tree?: { tree: GraphTree; shown: Uint8Array; badge: (i: number) => string | null; crossLinks: boolean } | null;
  regions?: Region[];
  sizeByLinks: boolean;
  folderLinks?: boolean;
  live: boolean;
}

export function buildScene(input: SceneInput): GraphScene {
  const { model, vis } = input;
  const n = model.nodes.length;
  const x = new Float32Array(n).fill(NaN);
  const y = new Float32Array(n).fill(NaN);
  if (input.positions && input.positions.x.length === n) {
    x.set(input.positions.x);
    y.set(input.positions.y);
  }
  const r = new Float32Array(n);
  const shape = new Uint8Array(n);
  const style = new Uint8Array(n).fill(255);
  const visible = new Uint8Array(n);
  const rank = new Float32Array(n);
  const badge: (string | null)[] = new Array(n).fill(null);
  const label = model.nodes.map((node) => node.label);
  const treeCap = input.layout === "tree" ? (input.orientation === "right" ? 9 : 12) : Infinity;
  for (const node of model.nodes) {
    const i = node.index;
    visible[i] = input.tree ? input.tree.shown[i]! : vis.nodes[i]!;
    if (!Number.isFinite(x[i]!) || !Number.isFinite(y[i]!)) visible[i] = 0;
    let radius = 4.5;
    if (node.kind === "note") radius = input.sizeByLinks ? Math.min(12, 4 + 1.2 * Math.sqrt(node.degree)) : 5;
    else if (node.kind === "project") radius = 7;
    else if (node.kind === "unresolved") radius = 4;
    r[i] = Math.min(radius, treeCap);
    shape[i] = node.kind === "note" ? 0 : node.kind === "unresolved" ? 1 : node.kind === "attachment" ? 2 : node.kind === "task" ? (node.done ? 4 : 3) : 5;
    if (node.kind === "note") style[i] = input.grouping?.slot[i] ?? 255;
    else if (node.kind === "project") style[i] = 20 + Math.max(0, node.swatch);
    rank[i] = node.degree + 1 - node.sort / Math.max(1, n);
    if (input.tree && visible[i]) badge[i] = input.tree.badge(i);
  }
  const edges: number[] = [];
  const edgeStyle: EdgeStyle[] = [];
  if (input.tree) {
    const { tree, shown } = input.tree;
    for (const i of tree.order) {
      const p = tree.parent[i]!;
      if (p < 0 || !shown[i] || !shown[p]) continue;
      if (tree.direction === "in") edges.push(i, p);
      else edges.push(p, i);
      edgeStyle.push("tree");
    }
    if (input.tree.crossLinks) {
      const seen = new Set<number>();
      for (const e of tree.extra) {
        if (!shown[e.source] || !shown[e.target]) continue;
        const key = Math.min(e.source, e.target) * n + Math.max(e.source, e.target);
        if (seen.has(key)) continue;
        seen.add(key);
        edges.push(e.source, e.target);
        edgeStyle.push(e.kind);
      }
    }
  } else if (input.layout !== "folders") {
    const seen = new Set<number>();
    const layerOf = input.layout === "layers" ? layerIndex(y, visible) : null;
    for (const e of model.edges) {
      if (!vis.edges[e.index] || !visible[e.source] || !visible[e.target]) continue;
      const key = Math.min(e.source, e.target) * n + Math.max(e.source, e.target);
      if (seen.has(key)) continue;
      seen.add(key);
      edges.push(e.source, e.target);
      let s: EdgeStyle = e.kind === "project-note" ? "project" : e.kind;
      if (layerOf && s === "link") {
        const d = Math.abs(layerOf.get(y[e.source]!)! - layerOf.get(y[e.target]!)!);
        if (d === 0) s = "cycle";
        else if (d > 1) s = "long";
      }
      edgeStyle.push(s);
    }
  }
  const regions = (input.regions ?? []).map((reg) => {
    let slot = 255;
    for (let f: string | null = reg.folderId; f !== null && slot === 255; f = model.folders.get(f)?.parentId ?? null) {
      const g = input.grouping?.folderOfGroup.get(f);
      if (g !== undefined) slot = input.grouping!.groups[g]!.slot;
    }
    return { ...reg, label: model.folders.get(reg.folderId)?.name ?? "Folder", slot };
  });
  const folderLinks = input.layout === "folders" && input.folderLinks ? linksBetweenFolders(model, vis, visible, regions) : [];
  const bounds: Box = { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity };
  for (let i = 0; i < n; i++) {
    if (!visible[i]) continue;
    bounds.x0 = Math.min(bounds.x0, x[i]! - r[i]!);
    bounds.x1 = Math.max(bounds.x1, x[i]! + r[i]!);
    bounds.y0 = Math.min(bounds.y0, y[i]! - r[i]!);
    bounds.y1 = Math.max(bounds.y1, y[i]! + r[i]!);
  }
  for (const reg of regions) {
    bounds.x0 = Math.min(bounds.x0, reg.x - reg.r);
    bounds.x1 = Math.max(bounds.x1, reg.x + reg.r);
    bounds.y0 = Math.min(bounds.y0, reg.y - reg.r);
    bounds.y1 = Math.max(bounds.y1, reg.y + reg.r);
  }
  if (!Number.isFinite(bounds.x0)) Object.assign(bounds, { x0: -50, y0: -50, x1: 50, y1: 50 });
  if (input.orientation === "right") bounds.x1 += 160;
  return {
    version: ++versions,
    count: n,
    x,
    y,
    r,
    shape,
    style,
    visible,
    label,
    rank,
    badge,
    edges: Uint32Array.from(edges),
    edgeStyle,
    regions,
    folderLinks,
    orientation: input.orientation ?? null,
    bounds,
    live: input.live,
  };
}

/** Layer number per distinct y: a new layer starts where the gap exceeds 80. */
function layerIndex(y: Float32Array, visible: Uint8Array): Map<number, number> {
  const values = [...new Set(Array.from(y).filter((v, i) => visible[i] && Number.isFinite(v)))].sort((a, b) => a - b);
  const out = new Map<number, number>();
  let layer = 0;
  values.forEach((v, i) => {
    if (i > 0 && v - values[i - 1]! > 80) layer++;
    out.set(v, layer);
  });
  return out;
}

/**
 * One link per pair of sibling folder regions for the visible note links
 * across them: the two folders just below the common part of the notes'
 * paths. Links where one path holds the other are left out.
 */
export function linksBetweenFolders(model: GraphModel, vis: GraphVisibility, visible: Uint8Array, regions: readonly { folderId: string }[]): GraphScene["folderLinks"] {
  const at = new Map(regions.map((r, i) => [r.folderId, i]));
  const weights = new Map<string, { a: number; b: number; weight: number }>();
  for (const e of model.edges) {
    if (e.kind !== "link" || !vis.edges[e.index] || !visible[e.source] || !visible[e.target]) continue;
    const p = model.nodes[e.source]!.folders;
    const q = model.nodes[e.target]!.folders;
    let c = 0;
    while (c < p.length && c < q.length && p[c] === q[c]) c++;
    if (c >= p.length || c >= q.length) continue;
    const ra = at.get(p[c]!);
    const rb = at.get(q[c]!);
    if (ra === undefined || rb === undefined) continue;
    const [a, b] = ra < rb ? [ra, rb] : [rb, ra];
    const key = `${a}|${b}`;
    const w = weights.get(key);
    if (w) w.weight++;
    else weights.set(key, { a, b, weight: 1 });
  }
  return [...weights.values()];
}
