// The six ready-made arrangements, how to apply one, and which one the
// current tree already is.
import { panesOf, type LayoutContext, type PaneLayout } from "./layout";
import { isSplit, minimumSize, normaliseSizes, sameTree, type PaneNode, type SplitAxis } from "./tree";

export type PresetId = "one" | "two-columns" | "two-rows" | "three-columns" | "main-side" | "grid";

export interface Preset {
  id: PresetId;
  label: string;
  icon: string;
  panes: number;
  build: (panes: string[]) => PaneNode;
}

const leaf = (pane: string): PaneNode => ({ pane });
const even = (axis: SplitAxis, children: PaneNode[]): PaneNode => ({ split: axis, children, sizes: normaliseSizes(children.map(() => 1)) });

export const PRESETS: readonly Preset[] = [
  { id: "one", label: "One note", icon: "layout-one", panes: 1, build: ([a]) => leaf(a!) },
  { id: "two-columns", label: "Two side by side", icon: "layout-columns", panes: 2, build: (p) => even("row", p.map(leaf)) },
  { id: "two-rows", label: "Two stacked", icon: "layout-rows", panes: 2, build: (p) => even("column", p.map(leaf)) },
  { id: "three-columns", label: "Three side by side", icon: "layout-three", panes: 3, build: (p) => even("row", p.map(leaf)) },
  {
    id: "main-side",
    label: "One beside two stacked",
    icon: "layout-main-side",
    panes: 3,
    build: ([a, b, c]) => even("row", [leaf(a!), even("column", [leaf(b!), leaf(c!)])]),
  },
  {
    id: "grid",
    label: "Grid of four",
    icon: "layout-grid",
    panes: 4,
    build: ([a, b, c, d]) => even("column", [even("row", [leaf(a!), leaf(b!)]), even("row", [leaf(c!), leaf(d!)])]),
  },
];

export const presetById = (id: string): Preset | undefined => PRESETS.find((p) => p.id === id);

const plainPanes = (node: PaneNode, count: number) => isSplit(node) && node.children.length === count && node.children.every((c) => !isSplit(c));

/** The preset the tree matches, whatever its sizes, or null. */
export function matchingPreset(root: PaneNode): PresetId | null {
  if (!isSplit(root)) return "one";
  if (plainPanes(root, 2)) return root.split === "row" ? "two-columns" : "two-rows";
  if (plainPanes(root, 3) && root.split === "row") return "three-columns";
  const [a, b] = root.children;
  if (root.children.length === 2 && root.split === "row" && !isSplit(a!) && plainPanes(b!, 2)) return "main-side";
  if (root.children.length === 2 && root.split === "column" && plainPanes(a!, 2) && plainPanes(b!, 2)) return "grid";
  return null;
}

/** Whether a preset's minimum size fits the area. */
export function presetFits(preset: Preset, area: { width: number; height: number }): boolean {
  const ids = Array.from({ length: preset.panes }, (_, i) => `p${i}`);
  const tree = preset.build(ids);
  return minimumSize(tree, "row") <= area.width && minimumSize(tree, "column") <= area.height;
}

/**
 * Rebuilds the tree as a preset over the active pane and the most recent
 * others (kept in their tree order), adding empty panes as needed. Gives
 * the layout and how many panes it closed.
 */
export function applyPreset(layout: PaneLayout, id: string, ctx: Pick<LayoutContext, "newPaneId">): { layout: PaneLayout; closed: number } {
  const preset = presetById(id);
  if (!preset) return { layout, closed: 0 };
  const byRecency = [layout.active, ...layout.recentPanes.filter((p) => p !== layout.active)].filter((p) => layout.panes[p]).slice(0, preset.panes);
  const keptSet = new Set(byRecency);
  const kept = panesOf(layout).filter((p) => keptSet.has(p));
  const taken = new Set(Object.keys(layout.panes));
  const added: string[] = [];
  while (kept.length + added.length < preset.panes) {
    const pane = ctx.newPaneId(taken);
    taken.add(pane);
    added.push(pane);
  }
  const root = preset.build([...kept, ...added]);
  if (sameTree(root, layout.root)) return { layout, closed: 0 };
  const panes: PaneLayout["panes"] = Object.fromEntries([
    ...kept.map((p) => [p, layout.panes[p]!] as const),
    ...added.map((p) => [p, { id: p, noteId: null, mode: null }] as const),
  ]);
  const recentPanes = [...layout.recentPanes.filter((p) => keptSet.has(p)), ...added];
  const closed = Object.keys(layout.panes).length - kept.length;
  return { layout: { ...layout, root, panes, recentPanes }, closed };
}
