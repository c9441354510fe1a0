// The seven views of the graph.
export type GraphViewId = "network" | "tree-down" | "tree-up" | "tree-right" | "radial" | "layers" | "folders";
export type TreeOrientation = "down" | "up" | "right" | "radial";

export interface GraphViewInfo {
  id: GraphViewId;
  label: string;
  spoken: string;
  description: string;
  layout: "force" | "tree" | "layers" | "folders";
  orientation?: TreeOrientation;
}

export const GRAPH_VIEWS: readonly GraphViewInfo[] = [
  { id: "network", label: "Network", spoken: "network", description: "Clusters, hubs and orphans at a glance", layout: "force" },
  { id: "tree-down", label: "Tree ↓", spoken: "top-down tree", description: "What a note leads to, as an outline", layout: "tree", orientation: "down" },
  { id: "tree-up", label: "Tree ↑", spoken: "bottom-up tree", description: "Root at the bottom: what builds up to it", layout: "tree", orientation: "up" },
  { id: "tree-right", label: "Tree →", spoken: "left-to-right tree", description: "Titles read along rows: good for deep trees", layout: "tree", orientation: "right" },
  { id: "radial", label: "Radial tree", spoken: "radial tree", description: "A hub with hundreds of links fits a screen", layout: "tree", orientation: "radial" },
  { id: "layers", label: "Layers", spoken: "layers", description: "Hubs and entry points on top, leaves below", layout: "layers" },
  { id: "folders", label: "Folders", spoken: "folders", description: "Folders as circles, joined where notes link", layout: "folders" },
];

export function viewInfo(id: GraphViewId): GraphViewInfo {
  return GRAPH_VIEWS.find((v) => v.id === id)!;
}

export function isGraphView(v: unknown): v is GraphViewId {
  return typeof v === "string" && GRAPH_VIEWS.some((x) => x.id === v);
}

export const isTreeView = (v: GraphViewId): boolean => viewInfo(v).layout === "tree";

export type ToolbarDensity = "full" | "compact" | "tight";

/** The toolbar's density for its width; rooted views have more controls, so they step down sooner. */
export function toolbarDensity(width: number, rooted: boolean): { density: ToolbarDensity; wrap: boolean } {
  const [full, compact, wrap] = rooted ? [1200, 1000, 830] : [840, 700, 600];
  return { density: width >= full ? "full" : width >= compact ? "compact" : "tight", wrap: width < wrap };
}

export type GraphPageState = "empty" | "arranging" | "ready";

/**
 * The page's status. What counts as shown is what the filters leave (the
 * shown tree in tree views), not what has a position yet: before a layout's
 * first positions the graph is arranging, not empty.
 */
export function graphPageState(input: { notes: number; anyLinks: boolean; shown: number; arranging: boolean }): GraphPageState {
  if (input.notes === 0 || !input.anyLinks || input.shown === 0) return "empty";
  return input.arranging ? "arranging" : "ready";
}
