// The notes workspace's arrangement: which panes exist, what each shows,
// which is active and which were used last. Pure operations: each takes a
// layout and gives the next one, or the very same object when nothing
// changes, so the store can skip saves and listeners cheaply.
import {
  MAX_PANES,
  MIN_PANE_HEIGHT,
  MIN_PANE_WIDTH,
  SIZE_UNITS,
  flatten,
  isSplit,
  minimumSize,
  nodeAt,
  normaliseSizes,
  paneRects,
  panesInOrder,
  pathOfPane,
  rectAt,
  replaceAt,
  type PaneMode,
  type PaneNode,
  type PaneSplit,
  type SplitAxis,
  type SplitPath,
} from "./tree";

export interface PaneRecord {
  id: string;
  noteId: string | null;
  /** Null is the default view (edit with live preview on, else source). */
  mode: PaneMode | null;
}

export interface PaneLayout {
  v: 1;
  root: PaneNode;
  panes: Readonly<Record<string, PaneRecord>>;
  active: string;
  recentPanes: readonly string[];
  recentNotes: readonly string[];
  listHidden: boolean;
}

export interface AreaSize {
  width: number;
  height: number;
}

/** What an operation needs from outside: the area in pixels, whether this is a phone, fresh ids. */
export interface LayoutContext {
  area: AreaSize;
  phone: boolean;
  newPaneId: (taken: ReadonlySet<string>) => string;
}

export const RECENT_NOTES = 8;
export const GROW_STEP = 0.05;
export const DEFAULT_AREA: AreaSize = { width: 1280, height: 800 };

const ID_CHARS = "0123456789abcdefghijklmnopqrstuvwxyz";

/** "p" and six random characters, drawn again until no pane has that id. */
export function randomPaneId(taken: ReadonlySet<string>, random: () => number = Math.random): string {
  for (;;) {
    let id = "p";
    for (let i = 0; i < 6; i++) id += ID_CHARS[Math.floor(random() * ID_CHARS.length)];
    if (!taken.has(id)) return id;
  }
}

function withRecentNote(recent: readonly string[], noteId: string | null): readonly string[] {
  if (noteId === null || recent[0] === noteId) return recent;
  return [noteId, ...recent.filter((n) => n !== noteId)].slice(0, RECENT_NOTES);
}

function withRecentPane(recent: readonly string[], pane: string): readonly string[] {
  if (recent[0] === pane) return recent;
  return [pane, ...recent.filter((p) => p !== pane)];
}

export function defaultLayout(newPaneId: LayoutContext["newPaneId"], noteId: string | null = null): PaneLayout {
  const id = newPaneId(new Set());
  return {
    v: 1,
    root: { pane: id },
    panes: { [id]: { id, noteId, mode: null } },
    active: id,
    recentPanes: [id],
    recentNotes: noteId ? [noteId] : [],
    listHidden: false,
  };
}

export const panesOf = (layout: PaneLayout): string[] => panesInOrder(layout.root);
export const paneCount = (layout: PaneLayout): number => Object.keys(layout.panes).length;

/** Shows a note (or nothing) in a pane and makes that pane the active, most recent one. */
export function show(layout: PaneLayout, pane: string, noteId: string | null): PaneLayout {
  const record = layout.panes[pane];
  if (!record) return layout;
  const recentNotes = withRecentNote(layout.recentNotes, noteId);
  const recentPanes = withRecentPane(layout.recentPanes, pane);
  if (record.noteId === noteId && layout.active === pane && recentNotes === layout.recentNotes && recentPanes === layout.recentPanes) return layout;
  const panes = record.noteId === noteId ? layout.panes : { ...layout.panes, [pane]: { ...record, noteId } };
  return { ...layout, panes, active: pane, recentPanes, recentNotes };
}

export function focus(layout: PaneLayout, pane: string): PaneLayout {
  if (!layout.panes[pane] || (layout.active === pane && layout.recentPanes[0] === pane)) return layout;
  return { ...layout, active: pane, recentPanes: withRecentPane(layout.recentPanes, pane) };
}

export function setMode(layout: PaneLayout, pane: string, mode: PaneMode | null): PaneLayout {
  const record = layout.panes[pane];
  if (!record || record.mode === mode) return layout;
  return { ...layout, panes: { ...layout.panes, [pane]: { ...record, mode } } };
}

export function setListHidden(layout: PaneLayout, hidden: boolean): PaneLayout {
  return layout.listHidden === hidden ? layout : { ...layout, listHidden: hidden };
}

export type SplitSide = "left" | "right" | "up" | "down";

/** Whether a pane's rectangle leaves both halves their minimum along an axis (never checked on phones). */
export function splitFits(layout: PaneLayout, pane: string, axis: SplitAxis, ctx: Pick<LayoutContext, "area" | "phone">): boolean {
  if (ctx.phone) return true;
  const rect = paneRects(layout.root).get(pane);
  if (!rect) return false;
  return axis === "row" ? (rect.w * ctx.area.width) / 2 >= MIN_PANE_WIDTH : (rect.h * ctx.area.height) / 2 >= MIN_PANE_HEIGHT;
}

/** Splits a pane; gives the new layout and the new pane's id, or null when it is refused. */
export function split(
  layout: PaneLayout,
  pane: string,
  side: SplitSide,
  noteId: string | null,
  ctx: LayoutContext,
): { layout: PaneLayout; pane: string } | null {
  const path = pathOfPane(layout.root, pane);
  if (!path || paneCount(layout) >= MAX_PANES) return null;
  const axis: SplitAxis = side === "left" || side === "right" ? "row" : "column";
  if (!splitFits(layout, pane, axis, ctx)) return null;
  const id = ctx.newPaneId(new Set(Object.keys(layout.panes)));
  const leaf = { pane: id };
  const before = side === "left" || side === "up";
  const parentPath = path.slice(0, -1);
  const parent = path.length ? (nodeAt(layout.root, parentPath) as PaneSplit) : null;
  let root: PaneNode;
  if (parent && parent.split === axis) {
    const at = path[path.length - 1]!;
    const half = parent.sizes[at]! / 2;
    const children = parent.children.slice();
    const weights: number[] = parent.sizes.slice();
    children.splice(before ? at : at + 1, 0, leaf);
    weights.splice(at, 1, half, half);
    root = replaceAt(layout.root, parentPath, () => ({ split: axis, children, sizes: normaliseSizes(weights) }));
  } else {
    root = replaceAt(layout.root, path, (node) => ({
      split: axis,
      children: before ? [leaf, node] : [node, leaf],
      sizes: [SIZE_UNITS / 2, SIZE_UNITS / 2],
    }));
  }
  return {
    pane: id,
    layout: {
      ...layout,
      root: flatten(root),
      panes: { ...layout.panes, [id]: { id, noteId, mode: null } },
      active: id,
      recentPanes: [id, ...layout.recentPanes],
      recentNotes: withRecentNote(layout.recentNotes, noteId),
    },
  };
}

function removeLeaf(root: PaneNode, path: number[]): PaneNode {
  const parentPath = path.slice(0, -1);
  const at = path[path.length - 1]!;
  const next = replaceAt(root, parentPath, (node) => {
    const parent = node as PaneSplit;
    const sizes = parent.sizes.slice();
    // Its units go to the sibling before it, or after it for a first child.
    const heir = at === 0 ? 1 : at - 1;
    sizes[heir]! += sizes[at]!;
    sizes.splice(at, 1);
    const children = parent.children.filter((_, i) => i !== at);
    return children.length === 1 ? children[0]! : { split: parent.split, children, sizes };
  });
  return flatten(next);
}

/** Closes a pane; the only pane just clears its note. */
export function close(layout: PaneLayout, pane: string): PaneLayout {
  const record = layout.panes[pane];
  const path = pathOfPane(layout.root, pane);
  if (!record || !path) return layout;
  if (path.length === 0) return record.noteId === null ? layout : { ...layout, panes: { [pane]: { ...record, noteId: null } } };
  const panes = { ...layout.panes };
  delete panes[pane];
  const recentPanes = layout.recentPanes.filter((p) => p !== pane);
  return {
    ...layout,
    root: removeLeaf(layout.root, path),
    panes,
    recentPanes,
    active: layout.active === pane ? recentPanes[0]! : layout.active,
  };
}

export function closeOthers(layout: PaneLayout, pane: string): PaneLayout {
  const record = layout.panes[pane];
  if (!record || paneCount(layout) === 1) return layout;
  return { ...layout, root: { pane }, panes: { [pane]: record }, active: pane, recentPanes: [pane] };
}

export function closeNote(layout: PaneLayout, noteId: string): PaneLayout {
  let next = layout;
  for (const pane of panesOf(layout)) if (next.panes[pane]?.noteId === noteId) next = close(next, pane);
  return next;
}

/** Closes every pane whose note fails the test, and forgets such notes. */
export function prune(layout: PaneLayout, exists: (noteId: string) => boolean): PaneLayout {
  let next = layout;
  for (const pane of panesOf(layout)) {
    const noteId = next.panes[pane]?.noteId;
    if (noteId && !exists(noteId)) next = close(next, pane);
  }
  const recentNotes = next.recentNotes.filter(exists);
  return recentNotes.length === next.recentNotes.length ? next : { ...next, recentNotes };
}

function splitPixels(root: PaneNode, path: SplitPath, area: AreaSize | null, axis: SplitAxis): number | null {
  if (!area) return null;
  const rect = rectAt(root, path);
  if (!rect) return null;
  return axis === "row" ? rect.w * area.width : rect.h * area.height;
}

/**
 * Moves the divider after child `index` of the split at `path` so that child
 * holds `share` of the pair, within the pixel minimums of both sides (shared
 * in proportion when both cannot fit). Without an area only the one-unit
 * minimum holds.
 */
export function resize(layout: PaneLayout, path: SplitPath, index: number, share: number, area: AreaSize | null): PaneLayout {
  const node = nodeAt(layout.root, path);
  if (!node || !isSplit(node) || !Number.isFinite(share)) return layout;
  const first = node.children[index];
  const second = node.children[index + 1];
  if (!first || !second) return layout;
  const s = node.sizes[index]! + node.sizes[index + 1]!;
  let low = 1;
  let high = s - 1;
  const extent = splitPixels(layout.root, path, area, node.split);
  if (extent !== null) {
    const o = (extent * s) / SIZE_UNITS;
    const u = minimumSize(first, node.split);
    const d = minimumSize(second, node.split);
    if (u + d > o) {
      low = high = Math.round((s * u) / (u + d));
    } else {
      low = Math.max(low, Math.ceil((s * u) / o - 1e-9));
      high = Math.min(high, Math.floor(s - (s * d) / o + 1e-9));
    }
    low = Math.min(Math.max(low, 1), s - 1);
    high = Math.min(Math.max(high, low), s - 1);
  }
  const units = Math.min(high, Math.max(low, Math.round(s * share)));
  if (units === node.sizes[index]) return layout;
  const sizes = node.sizes.slice();
  sizes[index] = units;
  sizes[index + 1] = s - units;
  return { ...layout, root: replaceAt(layout.root, path, () => ({ ...node, sizes })) };
}

/** Grows (or with a negative step shrinks) a pane against its neighbour. */
export function grow(layout: PaneLayout, pane: string, step: number, area: AreaSize | null): PaneLayout {
  const path = pathOfPane(layout.root, pane);
  if (!path || path.length === 0) return layout;
  const parentPath = path.slice(0, -1);
  const parent = nodeAt(layout.root, parentPath) as PaneSplit;
  const at = path[path.length - 1]!;
  const firstOfPair = at === parent.children.length - 1 ? at - 1 : at;
  const total = parent.sizes[firstOfPair]! + parent.sizes[firstOfPair + 1]!;
  const wanted = (parent.sizes[at]! + step * SIZE_UNITS) / total;
  return resize(layout, parentPath, firstOfPair, firstOfPair === at ? wanted : 1 - wanted, area);
}

function equalizeNode(node: PaneNode, deep: boolean): PaneNode {
  if (!isSplit(node)) return node;
  const children = deep ? node.children.map((c) => equalizeNode(c, true)) : node.children;
  const sizes = normaliseSizes(node.children.map(() => 1));
  const same = sizes.every((s, i) => s === node.sizes[i]) && children.every((c, i) => c === node.children[i]);
  return same ? node : { ...node, children, sizes };
}

/** Equal sizes for the split at `path`, or for every split without one. */
export function equalize(layout: PaneLayout, path: SplitPath | null): PaneLayout {
  const root = path ? (nodeAt(layout.root, path) ? replaceAt(layout.root, path, (n) => equalizeNode(n, false)) : layout.root) : equalizeNode(layout.root, true);
  return root === layout.root ? layout : { ...layout, root };
}

/** How many recent notes an empty pane offers. */
export const RECENT_ON_EMPTY = 5;

/** The pane layout's recent notes that are still live, at most `limit`, newest first. */
export function recentLiveNotes(layout: Pick<PaneLayout, "recentNotes">, isLive: (noteId: string) => boolean, limit = RECENT_ON_EMPTY): string[] {
  return layout.recentNotes.filter(isLive).slice(0, limit);
}
