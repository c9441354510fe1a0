// Which nodes and edges the filters and toggles leave on screen, and the
// local graph around a root note.
import type { GraphEdge, GraphModel, GraphVisibility } from "./types";

export interface GraphToggles {
  unresolved: boolean;
  attachments: boolean;
  tasks: boolean;
  projects: boolean;
  orphans: boolean;
  templates: boolean;
}

export const DEFAULT_TOGGLES: GraphToggles = {
  unresolved: false,
  attachments: false,
  tasks: false,
  projects: false,
  orphans: true,
  templates: false,
};

export interface GraphFilters {
  folders: string[];
  tags: string[];
}

const underTag = (tag: string, chosen: string): boolean => tag === chosen || tag.startsWith(`${chosen}/`);

function edgeKindOn(edge: GraphEdge, toggles: GraphToggles): boolean {
  if (edge.kind === "project") return toggles.tasks;
  if (edge.kind === "project-note") return !toggles.tasks;
  return true;
}

/**
 * The chosen tags that still name a tag of some note, or a tag under it.
 * A tag that went away with its notes is ignored (and kept in the stored
 * filters), or it would hide every note while the Filters button counts none.
 */
export function tagsInModel(model: GraphModel, chosen: readonly string[]): string[] {
  if (chosen.length === 0) return [];
  const tags = new Set<string>();
  for (const node of model.nodes) for (const t of node.tags) tags.add(t.toLowerCase());
  return chosen.filter((c) => tags.has(c) || [...tags].some((t) => underTag(t, c)));
}

export function applyGraphFilters(model: GraphModel, filters: GraphFilters, toggles: GraphToggles): GraphVisibility {
  const nodes = new Uint8Array(model.nodes.length);
  const edges = new Uint8Array(model.edges.length);
  const folders = new Set(filters.folders.filter((f) => model.folders.has(f)));
  const tags = tagsInModel(model, filters.tags);
  for (const node of model.nodes) {
    if (node.kind !== "note") continue;
    if (node.template && !toggles.templates) continue;
    if (folders.size > 0 && !node.folders.some((f) => folders.has(f))) continue;
    if (tags.length > 0 && !node.tags.some((t) => tags.some((c) => underTag(t.toLowerCase(), c)))) continue;
    nodes[node.index] = 1;
  }
  for (const edge of model.edges) {
    const target = model.nodes[edge.target]!;
    if (!nodes[edge.source] || model.nodes[edge.source]!.kind !== "note") continue;
    if (target.kind === "unresolved" && toggles.unresolved) nodes[target.index] = 1;
    if (target.kind === "attachment" && toggles.attachments) nodes[target.index] = 1;
    if (target.kind === "task" && toggles.tasks) nodes[target.index] = 1;
  }
  if (toggles.projects) {
    for (const edge of model.edges) {
      if (!nodes[edge.target]) continue;
      if ((edge.kind === "project" && toggles.tasks) || (edge.kind === "project-note" && !toggles.tasks)) nodes[edge.source] = 1;
    }
  }
  for (const edge of model.edges) if (nodes[edge.source] && nodes[edge.target] && edgeKindOn(edge, toggles)) edges[edge.index] = 1;
  if (!toggles.orphans) {
    const linked = new Uint8Array(model.nodes.length);
    for (const edge of model.edges) if (edges[edge.index] && edge.source !== edge.target) linked[edge.source] = linked[edge.target] = 1;
    for (let i = 0; i < nodes.length; i++) if (!linked[i]) nodes[i] = 0;
  }
  return { nodes, edges };
}

/** Edges a walk from the root may use: the visible ones, plus the root's own when the root is filtered out. */
export function allowedEdges(model: GraphModel, vis: GraphVisibility, root: number): Uint8Array {
  const allowed = vis.edges.slice();
  if (!vis.nodes[root]) {
    const projectShown = model.edges.some((e) => e.kind === "project" && vis.edges[e.index]);
    for (const list of [model.out[root]!, model.in[root]!]) {
      for (const ei of list) {
        const e = model.edges[ei]!;
        const other = e.source === root ? e.target : e.source;
        if (!vis.nodes[other]) continue;
        if (e.kind === "project-note" && projectShown) continue;
        allowed[ei] = 1;
      }
    }
  }
  return allowed;
}

export function clampDepth(depth: number, max: number): number {
  const d = Math.round(Number.isFinite(depth) ? depth : 1);
  return Math.min(max, Math.max(1, d));
}

export function localGraph(model: GraphModel, vis: GraphVisibility, root: number, depth: number): GraphVisibility {
  const d = clampDepth(depth, 5);
  const allowed = allowedEdges(model, vis, root);
  const nodes = new Uint8Array(model.nodes.length);
  const edges = new Uint8Array(model.edges.length);
  if (root < 0 || root >= model.nodes.length) return { nodes, edges };
  nodes[root] = 1;
  let frontier = [root];
  for (let round = 0; round < d && frontier.length > 0; round++) {
    const next: number[] = [];
    for (const n of frontier) {
      for (const ei of [...model.out[n]!, ...model.in[n]!]) {
        if (!allowed[ei]) continue;
        const e = model.edges[ei]!;
        const other = e.source === n ? e.target : e.source;
        if (!nodes[other]) {
          nodes[other] = 1;
          next.push(other);
        }
      }
    }
    frontier = next;
  }
  for (const e of model.edges) if (allowed[e.index] && nodes[e.source] && nodes[e.target]) edges[e.index] = 1;
  return { nodes, edges };
}
