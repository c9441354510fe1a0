// The data behind the graph page's panels and popovers: the folder and tag
// choices of the filters, the count of active filters, the root picker's
// sections, the list panel's rows and the tree outline.
import { mostLinked } from "./root";
import { rootCandidates } from "./search";
import type { ShownTree, GraphTree } from "./tree";
import type { GraphModel, GraphVisibility } from "./types";
import { DEFAULT_TOGGLES, tagsInModel, type GraphFilters, type GraphToggles } from "./visibility";

const collator = new Intl.Collator(undefined, { sensitivity: "base", numeric: true });

export interface FolderRow {
  id: string;
  name: string;
  depth: number;
  /** Notes in the folder and its subfolders. */
  count: number;
  hasChildren: boolean;
}

/** Every folder in tree order (siblings by name, numeric collation), with note counts. */
export function folderRows(model: GraphModel): FolderRow[] {
  const children = new Map<string | null, string[]>();
  for (const [id, f] of model.folders) {
    const parent = f.parentId !== null && model.folders.has(f.parentId) ? f.parentId : null;
    const list = children.get(parent) ?? [];
    list.push(id);
    children.set(parent, list);
  }
  const counts = new Map<string, number>();
  for (const node of model.nodes) {
    if (node.kind !== "note") continue;
    for (const f of node.folders) counts.set(f, (counts.get(f) ?? 0) + 1);
  }
  const name = (id: string): string => model.folders.get(id)!.name || "Folder";
  const rows: FolderRow[] = [];
  const seen = new Set<string>();
  const walk = (parent: string | null, depth: number): void => {
    const list = (children.get(parent) ?? []).slice().sort((a, b) => collator.compare(name(a), name(b)) || (a < b ? -1 : 1));
    for (const id of list) {
      if (seen.has(id)) continue;
      seen.add(id);
      rows.push({ id, name: name(id), depth, count: counts.get(id) ?? 0, hasChildren: (children.get(id) ?? []).length > 0 });
      walk(id, depth + 1);
    }
  };
  walk(null, 0);
  return rows;
}

/** Whether `id` lies strictly below `ancestor`. */
export function isBelow(model: GraphModel, id: string, ancestor: string): boolean {
  const seen = new Set<string>();
  for (let f = model.folders.get(id)?.parentId ?? null; f !== null && !seen.has(f); f = model.folders.get(f)?.parentId ?? null) {
    if (f === ancestor) return true;
    seen.add(f);
  }
  return false;
}

/** Chooses a folder (dropping its chosen descendants) or, when chosen, unchooses it. */
export function toggleFolder(model: GraphModel, chosen: readonly string[], id: string): string[] {
  if (chosen.includes(id)) return chosen.filter((f) => f !== id);
  return [...chosen.filter((f) => !isBelow(model, f, id)), id];
}

/** A folder under a chosen one shows as chosen and can't be changed on its own. */
export function coveredByChosen(model: GraphModel, chosen: readonly string[], id: string): boolean {
  return chosen.some((c) => c !== id && isBelow(model, id, c));
}

export interface TagChip {
  tag: string;
  count: number;
  chosen: boolean;
}

/** Tags of the notes (lower-cased) with their counts: chosen first, then most used, then by name. */
export function tagChips(model: GraphModel, chosen: readonly string[], query = "", limit = 24): { chips: TagChip[]; total: number; more: number } {
  const counts = new Map<string, number>();
  for (const node of model.nodes) {
    if (node.kind !== "note") continue;
    for (const t of new Set(node.tags.map((x) => x.toLowerCase()))) counts.set(t, (counts.get(t) ?? 0) + 1);
  }
  for (const c of chosen) if (!counts.has(c)) counts.set(c, 0);
  const q = query.trim().replace(/^#+/, "").toLowerCase();
  const all = [...counts.entries()]
    .map(([tag, count]) => ({ tag, count, chosen: chosen.includes(tag) }))
    .filter((c) => q === "" || c.tag.includes(q) || c.chosen)
    .sort((a, b) => Number(b.chosen) - Number(a.chosen) || b.count - a.count || collator.compare(a.tag, b.tag));
  const chips = all.slice(0, Math.max(limit, all.filter((c) => c.chosen).length));
  return { chips, total: counts.size, more: all.length - chips.length };
}

const sameToggles = (a: GraphToggles, b: GraphToggles): (keyof GraphToggles)[] =>
  (Object.keys(DEFAULT_TOGGLES) as (keyof GraphToggles)[]).filter((k) => a[k] !== b[k]);

/** Chosen folders and tags still in the model, and toggles away from their defaults. */
export function activeFilterCount(model: GraphModel, filters: GraphFilters, toggles: GraphToggles): number {
  const folders = filters.folders.filter((f) => model.folders.has(f)).length;
  return folders + tagsInModel(model, filters.tags).length + sameToggles(toggles, DEFAULT_TOGGLES).length;
}

export const filterCountText = (n: number): string => (n === 1 ? "1 filter on" : `${n.toLocaleString()} filters on`);

/** How many notes, tasks and so on each "Show" toggle governs. */
export function toggleCounts(model: GraphModel): Record<keyof GraphToggles, number> {
  const out = { unresolved: 0, attachments: 0, tasks: 0, projects: 0, orphans: 0, templates: 0 };
  for (const node of model.nodes) {
    if (node.kind === "unresolved") out.unresolved++;
    else if (node.kind === "attachment") out.attachments++;
    else if (node.kind === "task") out.tasks++;
    else if (node.kind === "project") out.projects++;
    else if (node.template) out.templates++;
    else if (node.degree === 0 || !hasNoteLink(model, node.index)) out.orphans++;
  }
  return out;
}

function hasNoteLink(model: GraphModel, i: number): boolean {
  return [...model.out[i]!, ...model.in[i]!].some((ei) => model.edges[ei]!.kind === "link");
}

export interface RootSection {
  title: string;
  nodes: number[];
}

/** The root picker's sections: matches for a query, else the current root, recent notes and the most linked. */
export function rootSections(model: GraphModel, root: number | null, recentNoteIds: readonly string[], query: string): RootSection[] {
  if (query.trim() !== "") {
    const nodes = rootCandidates(model, query, 50);
    return nodes.length > 0 ? [{ title: "Notes", nodes }] : [];
  }
  const out: RootSection[] = [];
  if (root !== null && model.nodes[root]?.kind === "note") out.push({ title: "Current note", nodes: [root] });
  const recent: number[] = [];
  for (const id of recentNoteIds) {
    const i = model.byKey.get(`n:${id}`);
    if (i !== undefined && i !== root && !recent.includes(i)) recent.push(i);
    if (recent.length >= 5) break;
  }
  if (recent.length > 0) out.push({ title: "Recent", nodes: recent });
  const notes = model.nodes.filter((n) => n.kind === "note").map((n) => n.index);
  const top = mostLinked(model, notes).slice(0, 8);
  if (top.length > 0) out.push({ title: "Most linked", nodes: top });
  return out;
}

/** Note ids among the palette's recent item keys ("note:<id>"), most recent first. */
export function recentNotes(keys: readonly string[]): string[] {
  return keys.filter((k) => k.startsWith("note:")).map((k) => k.slice(5));
}

/** The visible nodes, most linked first (degree, then sort). */
export function listOrder(model: GraphModel, visible: Uint8Array): number[] {
  const out: number[] = [];
  for (let i = 0; i < visible.length; i++) if (visible[i]) out.push(i);
  return out.sort((a, b) => model.nodes[b]!.degree - model.nodes[a]!.degree || model.nodes[a]!.sort - model.nodes[b]!.sort);
}

/** The visible neighbours of a node, in sort order. */
export function visibleNeighbours(model: GraphModel, vis: GraphVisibility, i: number): number[] {
  const set = new Set<number>();
  for (const ei of [...model.out[i]!, ...model.in[i]!]) {
    if (!vis.edges[ei]) continue;
    const e = model.edges[ei]!;
    const other = e.source === i ? e.target : e.source;
    if (other !== i) set.add(other);
  }
  return [...set].sort((a, b) => model.nodes[a]!.sort - model.nodes[b]!.sort);
}

/** "With A, B, C and 4 more". */
export function withText(model: GraphModel, neighbours: readonly number[]): string {
  if (neighbours.length === 0) return "";
  const names = neighbours.slice(0, 3).map((n) => model.nodes[n]!.label);
  const more = neighbours.length - names.length;
  return `With ${names.join(", ")}${more > 0 ? ` and ${more.toLocaleString()} more` : ""}`;
}

export interface OutlineRow {
  node: number;
  level: number;
  hasChildren: boolean;
  collapsed: boolean;
  /** Hidden descendants of a collapsed node. */
  hidden: number;
  /** Links past the depth limit. */
  cut: number;
}

/** The shown tree in outline order: each node, then its shown children (in sort order). */
export function treeOutline(tree: GraphTree, shown: ShownTree, collapsed: ReadonlySet<number>): OutlineRow[] {
  const rows: OutlineRow[] = [];
  const stack: { node: number; level: number }[] = [{ node: tree.root, level: 0 }];
  while (stack.length > 0) {
    const { node, level } = stack.pop()!;
    if (!shown.shown[node]) continue;
    const kids = tree.children.get(node) ?? [];
    const isCollapsed = collapsed.has(node) && node !== tree.root;
    rows.push({ node, level, hasChildren: kids.length > 0, collapsed: isCollapsed, hidden: shown.hidden.get(node) ?? 0, cut: tree.cut.get(node) ?? 0 });
    for (let k = kids.length - 1; k >= 0; k--) stack.push({ node: kids[k]!, level: level + 1 });
  }
  return rows;
}

export const PAGE_ROWS = 200;

/** "Show 200 more · 340 left". */
export function moreText(shown: number, total: number): string | null {
  const left = total - shown;
  if (left <= 0) return null;
  return `Show ${Math.min(PAGE_ROWS, left).toLocaleString()} more · ${left.toLocaleString()} left`;
}
