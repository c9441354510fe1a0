// Layout jobs and the messages between the page and the layout handler.

export interface ForceJob {
  count: number;
  nodes: Uint32Array;
  /** Model node index pairs, each undirected pair once. */
  edges: Uint32Array;
  radius: Float32Array;
  group: Int16Array;
  sort: Int32Array;
  seedX: Float32Array | null;
  seedY: Float32Array | null;
  random: number;
}

export interface LayersJob {
  count: number;
  nodes: Uint32Array;
  /** Directed model node index pairs. */
  edges: Uint32Array;
  sort: Int32Array;
}

export interface FoldersJob {
  count: number;
  nodes: Uint32Array;
  folder: (string | null)[];
  folders: { id: string; parentId: string | null }[];
  radius: Float32Array;
  sort: Int32Array;
}

export interface Region {
  folderId: string;
  x: number;
  y: number;
  r: number;
  depth: number;
}

export type LayoutRequest =
  | { id: number; type: "force"; job: ForceJob }
  | { id: number; type: "drag"; node: number; to: { x: number; y: number } | null }
  | { id: number; type: "stop" }
  | { id: number; type: "layers"; job: LayersJob }
  | { id: number; type: "folders"; job: FoldersJob };

export type LayoutReply =
  | { id: number; type: "frame"; x: Float32Array; y: Float32Array; settled: boolean; progress: number; ticks: number; largestSlice: number }
  | { id: number; type: "positions"; x: Float32Array; y: Float32Array }
  | { id: number; type: "folders"; x: Float32Array; y: Float32Array; regions: Region[] }
  | { id: number; type: "error"; message: string };

export type Post = (message: LayoutReply, transfer: Transferable[]) => void;
export type Schedule = (run: () => void) => void;

export function nanArrays(count: number): { x: Float32Array; y: Float32Array } {
  return { x: new Float32Array(count).fill(NaN), y: new Float32Array(count).fill(NaN) };
}
