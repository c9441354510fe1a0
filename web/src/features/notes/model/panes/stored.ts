// Reading a saved layout of any shape (an older build, another version, a
// hand edit) and writing the current one. Reading never throws: whatever
// cannot be used is dropped, and nothing usable gives the default layout.
import { RECENT_NOTES, defaultLayout, type LayoutContext, type PaneLayout, type PaneRecord } from "./layout";
import { MAX_PANES, SIZE_UNITS, flatten, isSplit, normaliseSizes, panesInOrder, type PaneMode, type PaneNode } from "./tree";

/** How deep below the root a stored tree is read. */
export const STORED_DEPTH = 16;

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null && !Array.isArray(value);
const MODES: readonly unknown[] = ["edit", "source", "read"];

function readNode(value: unknown, depth: number, known: ReadonlySet<string>, used: Set<string>): PaneNode | null {
  if (depth > STORED_DEPTH || !isObject(value)) return null;
  if (typeof value.pane === "string") {
    if (!known.has(value.pane) || used.has(value.pane)) return null;
    used.add(value.pane);
    return { pane: value.pane };
  }
  if ((value.split !== "row" && value.split !== "column") || !Array.isArray(value.children)) return null;
  const stored = Array.isArray(value.sizes) && value.sizes.length === value.children.length ? (value.sizes as unknown[]) : null;
  const children: PaneNode[] = [];
  const weights: number[] = [];
  value.children.forEach((child, i) => {
    const node = readNode(child, depth + 1, known, used);
    if (!node) return;
    children.push(node);
    // A size that is not a number makes the weights invalid, so all become equal.
    const size = stored ? stored[i] : 1;
    weights.push(typeof size === "number" ? size : Number.NaN);
  });
  if (children.length === 0) return null;
  if (children.length === 1) return children[0]!;
  return { split: value.split, children, sizes: normaliseSizes(weights) };
}

/** Keeps the first four panes in reading order. */
function keepFirstPanes(root: PaneNode, keep: ReadonlySet<string>): PaneNode | null {
  if (!isSplit(root)) return keep.has(root.pane) ? root : null;
  const children: PaneNode[] = [];
  const weights: number[] = [];
  root.children.forEach((child, i) => {
    const node = keepFirstPanes(child, keep);
    if (node) {
      children.push(node);
      weights.push(root.sizes[i]!);
    }
  });
  if (children.length === 0) return null;
  if (children.length === 1) return children[0]!;
  return children.length === root.children.length && children.every((c, i) => c === root.children[i])
    ? root
    : { split: root.split, children, sizes: normaliseSizes(weights) };
}

export function readStoredLayout(value: unknown, newPaneId: LayoutContext["newPaneId"]): PaneLayout {
  if (!isObject(value) || value.v !== 1) return defaultLayout(newPaneId);
  const records = new Map<string, PaneRecord>();
  if (isObject(value.panes)) {
    for (const [id, stored] of Object.entries(value.panes)) {
      if (!id || !isObject(stored)) continue;
      const noteId = typeof stored.noteId === "string" && stored.noteId ? stored.noteId : null;
      const mode = MODES.includes(stored.mode) ? (stored.mode as PaneMode) : null;
      records.set(id, { id, noteId, mode });
    }
  }
  const recentNotes = Array.isArray(value.recentNotes)
    ? [...new Set(value.recentNotes.filter((n): n is string => typeof n === "string" && n !== ""))].slice(0, RECENT_NOTES)
    : [];
  const listHidden = value.listHidden === true;

  let root = readNode(value.root, 0, new Set(records.keys()), new Set());
  if (root) {
    root = flatten(root);
    const order = panesInOrder(root);
    if (order.length > MAX_PANES) {
      const kept = keepFirstPanes(root, new Set(order.slice(0, MAX_PANES)));
      root = kept && flatten(kept);
    }
  }
  if (!root) return { ...defaultLayout(newPaneId), recentNotes, listHidden };

  const inTree = panesInOrder(root);
  const active = typeof value.active === "string" && inTree.includes(value.active) ? value.active : inTree[0]!;
  const storedRecent = Array.isArray(value.recentPanes) ? value.recentPanes.filter((p): p is string => typeof p === "string" && inTree.includes(p)) : [];
  const recentPanes = [...new Set([active, ...storedRecent, ...inTree])];
  const panes = Object.fromEntries(inTree.map((p) => [p, records.get(p)!]));
  return { v: 1, root, panes, active, recentPanes, recentNotes, listHidden };
}

function storedNode(node: PaneNode): unknown {
  if (!isSplit(node)) return { pane: node.pane };
  return { split: node.split, children: node.children.map(storedNode), sizes: node.sizes.map((s) => s / SIZE_UNITS) };
}

/** The JSON-ready form: sizes as fractions summing to 1. */
export function storedLayout(layout: PaneLayout): unknown {
  return { ...layout, root: storedNode(layout.root) };
}
