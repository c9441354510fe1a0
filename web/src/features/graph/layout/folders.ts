// The folders view: folders as packed circles, notes as circles inside them.
import { hierarchy, pack, type HierarchyNode } from "d3-hierarchy";
import { nanArrays, type FoldersJob, type Region } from "./jobs";

interface Item {
  folder?: string;
  leaf?: number;
  children?: Item[];
}

export function foldersLayout(job: FoldersJob): { x: Float32Array; y: Float32Array; regions: Region[] } {
  const out = nanArrays(job.count);
  if (job.nodes.length === 0) return { ...out, regions: [] };
  const root: Item = { children: [] };
  const byFolder = new Map<string, Item>();
  for (const f of job.folders) byFolder.set(f.id, { folder: f.id, children: [] });
  const parentOf = new Map(job.folders.map((f) => [f.id, f.parentId !== null && byFolder.has(f.parentId) ? f.parentId : null]));
  // A folder on a cycle of parents stands at the top, so its notes are still packed.
  for (const f of job.folders) {
    const seen = new Set<string>();
    let at: string | null = f.id;
    while (at !== null && !seen.has(at)) {
      seen.add(at);
      at = parentOf.get(at) ?? null;
    }
    if (at !== null) parentOf.set(f.id, null);
  }
  // Only folders with a node somewhere below them go into the hierarchy: an
  // empty folder would be a childless node, which the packing takes for a
  // leaf and gives a node's room.
  const used = new Set<string>();
  job.nodes.forEach((_, j) => {
    for (let f = job.folder[j] ?? null; f !== null && byFolder.has(f) && !used.has(f); f = parentOf.get(f) ?? null) used.add(f);
  });
  for (const f of job.folders) {
    if (!used.has(f.id)) continue;
    const parent = parentOf.get(f.id);
    (parent ? byFolder.get(parent)! : root).children!.push(byFolder.get(f.id)!);
  }
  job.nodes.forEach((_, j) => {
    const f = job.folder[j];
    const home = f !== null && f !== undefined ? byFolder.get(f) : undefined;
    (home ?? root).children!.push({ leaf: j });
  });
  const h = hierarchy<Item>(root, (d) => d.children)
    .sum((d) => (d.leaf !== undefined ? job.radius[d.leaf]! ** 2 : 0))
    .sort((a, b) => {
      const va = a.value ?? 0;
      const vb = b.value ?? 0;
      if (va !== vb) return vb - va;
      const fa = a.data.folder !== undefined;
      const fb = b.data.folder !== undefined;
      if (fa !== fb) return fa ? -1 : 1;
      if (fa) return a.data.folder! < b.data.folder! ? -1 : a.data.folder! > b.data.folder! ? 1 : 0;
      return job.sort[a.data.leaf!]! - job.sort[b.data.leaf!]!;
    });
  const packed = pack<Item>()
    .radius((d) => job.radius[d.data.leaf ?? 0] ?? 4)
    .padding(4)(h as HierarchyNode<Item>);
  const dx = -packed.x;
  const dy = -packed.y;
  const regions: Region[] = [];
  packed.each((node) => {
    if (node.data.leaf !== undefined) {
      const m = job.nodes[node.data.leaf]!;
      out.x[m] = node.x + dx;
      out.y[m] = node.y + dy;
    } else if (node.data.folder !== undefined) {
      regions.push({ folderId: node.data.folder, x: node.x + dx, y: node.y + dy, r: node.r, depth: node.depth - 1 });
    }
  });
  return { ...out, regions };
}
