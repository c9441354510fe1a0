// The root a rooted view opens on when none is chosen.
import type { TreeDirection } from "./tree";
import type { GraphModel } from "./types";

const links = (m: GraphModel, i: number): number => m.nodes[i]!.outLinks + m.nodes[i]!.backlinks;

/** Notes by links, then degree, then sort. */
export function mostLinked(model: GraphModel, candidates: number[]): number[] {
  return candidates.sort(
    (a, b) => links(model, b) - links(model, a) || model.nodes[b]!.degree - model.nodes[a]!.degree || model.nodes[a]!.sort - model.nodes[b]!.sort,
  );
}

function linkNeighbours(model: GraphModel, node: number, direction: TreeDirection): number[] {
  const out: number[] = [];
  const list = direction === "out" ? model.out[node]! : model.in[node]!;
  for (const ei of list) {
    const e = model.edges[ei]!;
    if (e.kind !== "link") continue;
    const other = direction === "out" ? e.target : e.source;
    if (other !== node && model.nodes[other]!.kind === "note") out.push(other);
  }
  return out;
}

const cache = new Map<string, number | null>();

export function bestTreeRoot(model: GraphModel, direction: TreeDirection): number | null {
  const key = `${model.structure}|${direction}`;
  if (cache.has(key)) {
    const hit = cache.get(key)!;
    cache.delete(key);
    cache.set(key, hit);
    return hit;
  }
  let best: number | null = null;
  let bestSize = 0;
  let bestLinks = 0;
  for (const node of model.nodes) {
    if (node.kind !== "note" || node.template) continue;
    const direct = linkNeighbours(model, node.index, direction);
    if (direct.length === 0 || direct.length > 80) continue;
    const seen = new Set([node.index]);
    let level = [node.index];
    let size = 0;
    let excluded = false;
    for (let l = 0; l < 3 && !excluded; l++) {
      const next: number[] = [];
      for (const n of level) {
        const fresh = linkNeighbours(model, n, direction).filter((x) => !seen.has(x));
        const unique = [...new Set(fresh)];
        if (n !== node.index && unique.length > 25) continue;
        for (const x of unique) {
          seen.add(x);
          next.push(x);
        }
      }
      if (next.length > 80) excluded = true;
      size += next.length;
      level = next;
    }
    if (excluded) continue;
    const better =
      best === null ||
      size > bestSize ||
      (size === bestSize && direct.length > bestLinks) ||
      (size === bestSize && direct.length === bestLinks && node.sort < model.nodes[best]!.sort);
    if (better) {
      best = node.index;
      bestSize = size;
      bestLinks = direct.length;
    }
  }
  cache.set(key, best);
  while (cache.size > 8) cache.delete(cache.keys().next().value!);
  return best;
}

/** Note id of the root: the stored one when it still exists, else the best tree root, else the most linked note. */
export function defaultGraphRoot(model: GraphModel, stored: string | null, direction: TreeDirection): string | null {
  if (stored !== null && model.byKey.has(`n:${stored}`)) return stored;
  const best = bestTreeRoot(model, direction);
  if (best !== null) return model.nodes[best]!.ref;
  const notes = model.nodes.filter((n) => n.kind === "note").map((n) => n.index);
  if (notes.length === 0) return null;
  return model.nodes[mostLinked(model, notes)[0]!]!.ref;
}
