// Title search over the visible nodes.
import type { GraphModel } from "./types";

export function searchWords(query: string): string[] {
  return query.normalize("NFKC").toLowerCase().split(/\s+/).filter((w) => w !== "");
}

/** Visible nodes whose label holds every word, or null for an empty query. */
export function searchGraph(model: GraphModel, visible: Uint8Array, query: string): Uint8Array | null {
  const words = searchWords(query);
  if (words.length === 0) return null;
  const mask = new Uint8Array(model.nodes.length);
  for (const node of model.nodes) {
    if (!visible[node.index]) continue;
    const label = node.label.normalize("NFKC").toLowerCase();
    if (words.every((w) => label.includes(w))) mask[node.index] = 1;
  }
  return mask;
}

/** Matches in `sort` order. */
export function matchOrder(model: GraphModel, mask: Uint8Array | null): number[] {
  if (!mask) return [];
  const out: number[] = [];
  for (let i = 0; i < mask.length; i++) if (mask[i]) out.push(i);
  return out.sort((a, b) => model.nodes[a]!.sort - model.nodes[b]!.sort);
}

export function matchStatus(count: number, current: number | null): string {
  if (count === 0) return "No matches";
  if (current !== null) return `${current + 1} of ${count}`;
  return `${count.toLocaleString()} ${count === 1 ? "match" : "matches"}`;
}

const BOUNDARY = /[\s\-_/([.:]/;

/** Root picker rows for a query: equal, starts with, after a word boundary, anywhere; by rank then links. */
export function rootCandidates(model: GraphModel, query: string, limit = 50): number[] {
  const q = query.trim().toLowerCase();
  const ranked: { i: number; rank: number; links: number }[] = [];
  for (const node of model.nodes) {
    if (node.kind !== "note") continue;
    const label = node.label.toLowerCase();
    let rank = -1;
    if (label === q) rank = 0;
    else if (label.startsWith(q)) rank = 1;
    else {
      let at = label.indexOf(q);
      while (at > 0 && rank < 0) {
        if (BOUNDARY.test(label[at - 1]!)) rank = 2;
        at = label.indexOf(q, at + 1);
      }
      if (rank < 0 && label.includes(q)) rank = 3;
    }
    if (rank >= 0) ranked.push({ i: node.index, rank, links: node.outLinks + node.backlinks });
  }
  ranked.sort((a, b) => a.rank - b.rank || b.links - a.links || model.nodes[a.i]!.sort - model.nodes[b.i]!.sort);
  return ranked.slice(0, limit).map((r) => r.i);
}
