// The graph's data: nodes for notes, unresolved link targets, attachments,
// tasks and projects, and the edges between them.

export type NodeKind = "note" | "unresolved" | "attachment" | "task" | "project";
export type EdgeKind = "link" | "embed" | "task" | "project" | "project-note";

export interface GraphNode {
  index: number;
  key: string;
  kind: NodeKind;
  ref: string;
  label: string;
  sort: number;
  folders: string[];
  tags: string[];
  outLinks: number;
  backlinks: number;
  degree: number;
  done: boolean;
  template: boolean;
  swatch: number;
  /** The task's project id (tasks only). */
  project: string | null;
}

export interface GraphEdge {
  index: number;
  source: number;
  target: number;
  kind: EdgeKind;
  weight: number;
}

export interface GraphFolder {
  name: string;
  parentId: string | null;
}

export interface GraphModel {
  nodes: GraphNode[];
  edges: GraphEdge[];
  byKey: Map<string, number>;
  out: number[][];
  in: number[][];
  folders: Map<string, GraphFolder>;
  missingBodies: string[];
  structure: string;
}

/** Which nodes and edges are shown (1) under the filters. */
export interface GraphVisibility {
  nodes: Uint8Array;
  edges: Uint8Array;
}

export const EDGE_CODE: Record<EdgeKind, number> = { link: 1, embed: 2, task: 3, project: 4, "project-note": 5 };
