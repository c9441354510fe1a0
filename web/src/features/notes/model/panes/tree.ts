// The pane tree: row and column splits whose leaves are panes. Sizes are
// whole units of 1/10000 so that every device rounds the same way and a
// divider dragged back lands exactly where it was. Every function returns
// the same objects for the parts it did not change.

export type PaneMode = "edit" | "source" | "read";
export type SplitAxis = "row" | "column";

export interface PaneLeaf {
  pane: string;
}
export interface PaneSplit {
  split: SplitAxis;
  children: PaneNode[];
  /** Units of 1/10000, one per child, adding up to exactly `SIZE_UNITS`. */
  sizes: number[];
}
export type PaneNode = PaneLeaf | PaneSplit;

/** A split path: the child indexes from the root down to a split. */
export type SplitPath = readonly number[];

export const SIZE_UNITS = 10000;
export const MAX_PANES = 4;
export const MIN_PANE_WIDTH = 320;
export const MIN_PANE_HEIGHT = 200;

export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

export const isSplit = (node: PaneNode): node is PaneSplit => "split" in node;

/**
 * Whole units for any list of weights: floors first, then the missing units
 * to the largest remainders (ties to the lower index), and when the one-unit
 * minimum overshot, units back from the currently largest child.
 */
export function normaliseSizes(weights: readonly number[]): number[] {
  const n = weights.length;
  if (n === 0) return [];
  const valid = weights.every((w) => Number.isFinite(w) && w > 0);
  const used = valid ? weights : weights.map(() => 1);
  const total = used.reduce((a, b) => a + b, 0);
  const shares = used.map((w) => (w / total) * SIZE_UNITS);
  const floors = shares.map((s) => Math.floor(s + 1e-7));
  const units = floors.map((f) => Math.max(1, f));
  let missing = SIZE_UNITS - units.reduce((a, b) => a + b, 0);
  if (missing > 0) {
    const byRemainder = shares.map((s, i) => ({ i, r: s - floors[i]! })).sort((a, b) => b.r - a.r || a.i - b.i);
    for (let k = 0; missing > 0; k = (k + 1) % n, missing--) units[byRemainder[k]!.i]! += 1;
  }
  while (missing < 0) {
    let largest = 0;
    for (let i = 1; i < n; i++) if (units[i]! > units[largest]!) largest = i;
    units[largest]! -= 1;
    missing++;
  }
  return units;
}

/** Merges splits into a parent of the same axis and replaces one-child splits by their child. */
export function flatten(node: PaneNode): PaneNode {
  if (!isSplit(node)) return node;
  let changed = false;
  const children: PaneNode[] = [];
  const weights: number[] = [];
  node.children.forEach((child, i) => {
    const flat = flatten(child);
    if (flat !== child) changed = true;
    const size = node.sizes[i] ?? 1;
    if (isSplit(flat) && flat.split === node.split) {
      changed = true;
      flat.children.forEach((grandchild, j) => {
        children.push(grandchild);
        weights.push(((flat.sizes[j] ?? 1) * size) / SIZE_UNITS);
      });
    } else {
      children.push(flat);
      weights.push(size);
    }
  });
  if (children.length === 1) return children[0]!;
  if (!changed) return node;
  return { split: node.split, children, sizes: normaliseSizes(weights) };
}

/** The panes in reading order: left to right, top to bottom. */
export function panesInOrder(node: PaneNode): string[] {
  if (!isSplit(node)) return [node.pane];
  return node.children.flatMap(panesInOrder);
}

export function firstPane(node: PaneNode): string {
  return isSplit(node) ? firstPane(node.children[0]!) : node.pane;
}

/** The node at a split path, or null when the path leads nowhere. */
export function nodeAt(root: PaneNode, path: SplitPath): PaneNode | null {
  let node: PaneNode = root;
  for (const index of path) {
    if (!isSplit(node)) return null;
    const child = node.children[index];
    if (!child) return null;
    node = child;
  }
  return node;
}

/** The path of child indexes to a pane, or null when the tree does not hold it. */
export function pathOfPane(root: PaneNode, pane: string): number[] | null {
  if (!isSplit(root)) return root.pane === pane ? [] : null;
  for (let i = 0; i < root.children.length; i++) {
    const rest = pathOfPane(root.children[i]!, pane);
    if (rest) return [i, ...rest];
  }
  return null;
}

/** The tree with the node at `path` replaced (the root for an empty path). */
export function replaceAt(root: PaneNode, path: SplitPath, make: (node: PaneNode) => PaneNode): PaneNode {
  if (path.length === 0) return make(root);
  if (!isSplit(root)) return root;
  const [index, ...rest] = path;
  const child = root.children[index!];
  if (!child) return root;
  const next = replaceAt(child, rest, make);
  if (next === child) return root;
  const children = root.children.slice();
  children[index!] = next;
  return { ...root, children };
}

/** Each pane's rectangle as fractions of the area; the last child reaches exactly to the end. */
export function paneRects(root: PaneNode, rect: Rect = { x: 0, y: 0, w: 1, h: 1 }): Map<string, Rect> {
  const out = new Map<string, Rect>();
  walkRects(root, rect, [], (node, r) => {
    if (!isSplit(node)) out.set(node.pane, r);
  });
  return out;
}

function childRects(split: PaneSplit, rect: Rect): Rect[] {
  const row = split.split === "row";
  const start = row ? rect.x : rect.y;
  const extent = row ? rect.w : rect.h;
  let at = 0;
  return split.children.map((_, i) => {
    const from = start + (extent * at) / SIZE_UNITS;
    at += split.sizes[i]!;
    const to = i === split.children.length - 1 ? start + extent : start + (extent * at) / SIZE_UNITS;
    return row ? { x: from, y: rect.y, w: to - from, h: rect.h } : { x: rect.x, y: from, w: rect.w, h: to - from };
  });
}

function walkRects(node: PaneNode, rect: Rect, path: number[], visit: (node: PaneNode, rect: Rect, path: number[]) => void): void {
  visit(node, rect, path);
  if (!isSplit(node)) return;
  childRects(node, rect).forEach((r, i) => walkRects(node.children[i]!, r, [...path, i], visit));
}

/** The rectangle of the node at a path, as fractions of the area. */
export function rectAt(root: PaneNode, path: SplitPath): Rect | null {
  let node: PaneNode = root;
  let rect: Rect = { x: 0, y: 0, w: 1, h: 1 };
  for (const index of path) {
    if (!isSplit(node) || !node.children[index]) return null;
    rect = childRects(node, rect)[index]!;
    node = node.children[index]!;
  }
  return rect;
}

export interface Divider {
  /** The first pane of each side joined by "~": stable while panes move around. */
  key: string;
  path: number[];
  /** The child before the divider. */
  index: number;
  axis: SplitAxis;
  /** Zero thickness across the axis, as fractions of the area. */
  rect: Rect;
}

export function dividers(root: PaneNode): Divider[] {
  const out: Divider[] = [];
  walkRects(root, { x: 0, y: 0, w: 1, h: 1 }, [], (node, rect, path) => {
    if (!isSplit(node)) return;
    const rects = childRects(node, rect);
    for (let i = 0; i + 1 < node.children.length; i++) {
      const after = rects[i + 1]!;
      out.push({
        key: `${firstPane(node.children[i]!)}~${firstPane(node.children[i + 1]!)}`,
        path,
        index: i,
        axis: node.split,
        rect: node.split === "row" ? { x: after.x, y: rect.y, w: 0, h: rect.h } : { x: rect.x, y: after.y, w: rect.w, h: 0 },
      });
    }
  });
  return out;
}

/** The least size in pixels a subtree needs along an axis. */
export function minimumSize(node: PaneNode, axis: SplitAxis): number {
  if (!isSplit(node)) return axis === "row" ? MIN_PANE_WIDTH : MIN_PANE_HEIGHT;
  const sizes = node.children.map((c) => minimumSize(c, axis));
  return node.split === axis ? sizes.reduce((a, b) => a + b, 0) : Math.max(...sizes);
}

/** Same shape, axes, panes and sizes to the unit. */
export function sameTree(a: PaneNode, b: PaneNode): boolean {
  if (a === b) return true;
  if (!isSplit(a) || !isSplit(b)) return !isSplit(a) && !isSplit(b) && a.pane === b.pane;
  return (
    a.split === b.split &&
    a.children.length === b.children.length &&
    a.sizes.every((s, i) => s === b.sizes[i]) &&
    a.children.every((c, i) => sameTree(c, b.children[i]!))
  );
}
