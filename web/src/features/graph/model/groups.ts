// Colour groups of the visible notes: by folder, by tag, or none.
import type { GraphModel, GraphVisibility } from "./types";

export type ColorBy = "folder" | "tag" | "none";

export interface GraphGroup {
  key: string;
  label: string;
  count: number;
  /** 0..9, or 255 for "other". */
  slot: number;
}

export interface GraphGrouping {
  by: ColorBy;
  groups: GraphGroup[];
  /** Per node: index into `groups`, or -1. */
  of: Int16Array;
  /** Per node: colour slot, 255 without one. */
  slot: Uint8Array;
  /** For folder grouping: the folder id of each group. */
  folderOfGroup: Map<string, number>;
}

const collator = new Intl.Collator(undefined, { sensitivity: "base", numeric: true });

export function groupNodes(model: GraphModel, vis: GraphVisibility, by: ColorBy): GraphGrouping {
  const n = model.nodes.length;
  const keyOf: (string | null)[] = new Array(n).fill(null);
  const labels = new Map<string, string>();
  const visibleNotes = model.nodes.filter((node) => node.kind === "note" && vis.nodes[node.index]);
  if (by === "folder" && visibleNotes.length > 0) {
    const first = visibleNotes[0]!.folders;
    let t = first.length;
    for (const node of visibleNotes) {
      let i = 0;
      while (i < t && i < node.folders.length && node.folders[i] === first[i]) i++;
      t = i;
    }
    if (t > 0 && visibleNotes.every((node) => node.folders.length === t)) t -= 1;
    for (const node of visibleNotes) {
      const folder = node.folders[t];
      if (folder === undefined) continue;
      keyOf[node.index] = folder;
      labels.set(folder, model.folders.get(folder)?.name || "Folder");
    }
  } else if (by === "tag") {
    const counts = new Map<string, number>();
    const firsts = (tags: readonly string[]): string[] => [...new Set(tags.map((t) => t.split("/")[0]!).filter((t) => t !== ""))];
    for (const node of visibleNotes) for (const t of firsts(node.tags)) counts.set(t, (counts.get(t) ?? 0) + 1);
    for (const node of visibleNotes) {
      let best: string | null = null;
      for (const t of firsts(node.tags)) {
        if (best === null || counts.get(t)! > counts.get(best)! || (counts.get(t) === counts.get(best) && t < best)) best = t;
      }
      if (best === null) continue;
      keyOf[node.index] = best;
      labels.set(best, `#${best}`);
    }
  }
  const counts = new Map<string, number>();
  for (const k of keyOf) if (k !== null) counts.set(k, (counts.get(k) ?? 0) + 1);
  const keys = [...counts.keys()].sort(
    (a, b) => counts.get(b)! - counts.get(a)! || collator.compare(labels.get(a)!, labels.get(b)!) || (a < b ? -1 : a > b ? 1 : 0),
  );
  const groups = keys.map((key, i) => ({ key, label: labels.get(key)!, count: counts.get(key)!, slot: i < 10 ? i : 255 }));
  const index = new Map(keys.map((k, i) => [k, i]));
  const of = new Int16Array(n).fill(-1);
  const slot = new Uint8Array(n).fill(255);
  keyOf.forEach((k, i) => {
    if (k === null) return;
    const g = index.get(k)!;
    of[i] = g;
    slot[i] = groups[g]!.slot;
  });
  return { by, groups, of, slot, folderOfGroup: by === "folder" ? index : new Map() };
}
