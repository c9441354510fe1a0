// The layers view: strongly connected components stacked by longest path,
// ordered by median sweeps and wrapped into rows.
import { nanArrays, type LayersJob } from "./jobs";

export const COLUMN = 32;
export const ROW = 56;
export const LAYER_GAP = 48;

export const rowWidth = (n: number): number => Math.max(40, Math.ceil(2 * Math.sqrt(n)));

/** Strongly connected components of a compressed adjacency, in reverse topological order, without recursion. */
export function tarjan(n: number, start: Int32Array, adj: Int32Array): { comp: Int32Array; count: number } {
  const index = new Int32Array(n).fill(-1);
  const low = new Int32Array(n);
  const onStack = new Uint8Array(n);
  const comp = new Int32Array(n).fill(-1);
  const stack = new Int32Array(n);
  let sp = 0;
  const callNode = new Int32Array(n);
  const callEdge = new Int32Array(n);
  let next = 0;
  let count = 0;
  for (let s = 0; s < n; s++) {
    if (index[s] !== -1) continue;
    let depth = 0;
    callNode[0] = s;
    callEdge[0] = start[s]!;
    index[s] = low[s] = next++;
    stack[sp++] = s;
    onStack[s] = 1;
    while (depth >= 0) {
      const v = callNode[depth]!;
      const e = callEdge[depth]!;
      if (e < start[v + 1]!) {
        callEdge[depth] = e + 1;
        const w = adj[e]!;
        if (index[w] === -1) {
          index[w] = low[w] = next++;
          stack[sp++] = w;
          onStack[w] = 1;
          depth++;
          callNode[depth] = w;
          callEdge[depth] = start[w]!;
        } else if (onStack[w]) low[v] = Math.min(low[v]!, index[w]!);
        continue;
      }
      if (low[v] === index[v]) {
        let w: number;
        do {
          w = stack[--sp]!;
          onStack[w] = 0;
          comp[w] = count;
        } while (w !== v);
        count++;
      }
      depth--;
      if (depth >= 0) {
        const parent = callNode[depth]!;
        low[parent] = Math.min(low[parent]!, low[v]!);
      }
    }
  }
  return { comp, count };
}

function csr(n: number, pairs: [number, number][]): { start: Int32Array; adj: Int32Array } {
  const start = new Int32Array(n + 1);
  for (const [a] of pairs) start[a + 1]!++;
  for (let i = 0; i < n; i++) start[i + 1]! += start[i]!;
  const fill = start.slice(0, n);
  const adj = new Int32Array(pairs.length);
  for (const [a, b] of pairs) adj[fill[a]!++] = b;
  return { start, adj };
}

const median = (values: number[]): number => {
  const s = [...values].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m]! : (s[m - 1]! + s[m]!) / 2;
};

export function layersLayout(job: LayersJob): { x: Float32Array; y: Float32Array } {
  const out = nanArrays(job.count);
  const n = job.nodes.length;
  if (n === 0) return out;
  const local = new Map<number, number>();
  job.nodes.forEach((m, j) => local.set(m, j));
  const pairs: [number, number][] = [];
  const hasEdge = new Uint8Array(n);
  for (let e = 0; e + 1 < job.edges.length; e += 2) {
    const a = local.get(job.edges[e]!);
    const b = local.get(job.edges[e + 1]!);
    if (a === undefined || b === undefined || a === b) continue;
    pairs.push([a, b]);
    hasEdge[a] = hasEdge[b] = 1;
  }
  const { start, adj } = csr(n, pairs);
  const { comp, count } = tarjan(n, start, adj);
  // Components come out in reverse topological order: walk them backwards.
  const cEdges = new Set<number>();
  const succ: number[][] = Array.from({ length: count }, () => []);
  const pred: number[][] = Array.from({ length: count }, () => []);
  for (const [a, b] of pairs) {
    const ca = comp[a]!;
    const cb = comp[b]!;
    if (ca === cb) continue;
    const key = ca * count + cb;
    if (cEdges.has(key)) continue;
    cEdges.add(key);
    succ[ca]!.push(cb);
    pred[cb]!.push(ca);
  }
  const layer = new Int32Array(count);
  for (let c = count - 1; c >= 0; c--) for (const t of succ[c]!) layer[t] = Math.max(layer[t]!, layer[c]! + 1);
  const members: number[][] = Array.from({ length: count }, () => []);
  for (let j = 0; j < n; j++) if (hasEdge[j]) members[comp[j]!]!.push(j);
  for (const m of members) m.sort((a, b) => job.sort[a]! - job.sort[b]!);
  const layers: number[][] = [];
  for (let c = 0; c < count; c++) {
    if (members[c]!.length === 0) continue;
    (layers[layer[c]!] ??= []).push(c);
  }
  const pos = new Float64Array(count);
  const place = (list: number[]): void => {
    const total = list.reduce((s, c) => s + members[c]!.length, 0);
    let acc = 0;
    for (const c of list) {
      pos[c] = (acc + members[c]!.length / 2) / total;
      acc += members[c]!.length;
    }
  };
  for (let l = 0; l < layers.length; l++) {
    layers[l] ??= [];
    layers[l]!.sort((a, b) => job.sort[members[a]![0]!]! - job.sort[members[b]![0]!]!);
    place(layers[l]!);
  }
  const sweep = (down: boolean): void => {
    const range = down ? [...layers.keys()].slice(1) : [...layers.keys()].reverse().slice(1);
    for (const l of range) {
      const list = layers[l]!;
      const key = new Map<number, number>();
      for (const c of list) {
        const near = (down ? pred[c]! : succ[c]!).filter((o) => members[o]!.length > 0).map((o) => pos[o]!);
        key.set(c, near.length > 0 ? median(near) : pos[c]!);
      }
      const prior = new Map(list.map((c, i) => [c, i]));
      list.sort((a, b) => key.get(a)! - key.get(b)! || prior.get(a)! - prior.get(b)!);
      place(list);
    }
  };
  sweep(true);
  sweep(false);
  sweep(true);
  sweep(false);
  const width = rowWidth(n);
  const flow = new Int32Array(n);
  for (const [a, b] of pairs) {
    if (layer[comp[a]!] === layer[comp[b]!]) continue;
    flow[a]!++;
    flow[b]!--;
  }
  let y = 0;
  const placeRows = (nodes: number[]): void => {
    for (let r = 0; r < nodes.length; r += width) {
      const row = nodes.slice(r, r + width);
      row.forEach((j, i) => {
        out.x[job.nodes[j]!] = (i - (row.length - 1) / 2) * COLUMN;
        out.y[job.nodes[j]!] = y;
      });
      y += ROW;
    }
  };
  for (const list of layers) {
    if (list.length === 0) continue;
    let nodes: number[];
    const size = list.reduce((s, c) => s + members[c]!.length, 0);
    if (size > width) {
      const meanFlow = (c: number): number => members[c]!.reduce((s, j) => s + flow[j]!, 0) / members[c]!.length;
      const prior = new Map(list.map((c, i) => [c, i]));
      const comps = [...list].sort((a, b) => meanFlow(a) - meanFlow(b) || prior.get(a)! - prior.get(b)!);
      nodes = comps.flatMap((c) => [...members[c]!].sort((a, b) => flow[a]! - flow[b]! || job.sort[a]! - job.sort[b]!));
    } else nodes = list.flatMap((c) => members[c]!);
    placeRows(nodes);
    y += LAYER_GAP;
  }
  const loose: number[] = [];
  for (let j = 0; j < n; j++) if (!hasEdge[j]) loose.push(j);
  loose.sort((a, b) => job.sort[a]! - job.sort[b]!);
  placeRows(loose);
  return out;
}
