// Tree layouts, computed on the page: tidy trees for the vertical and
// left-to-right views, rings for the radial one.
import { hierarchy, tree as tidyTree, type HierarchyPointNode } from "d3-hierarchy";
import type { TreeOrientation } from "../model/views";
import { nanArrays } from "./jobs";

export interface ShownTreeShape {
  root: number;
  children: ReadonlyMap<number, readonly number[]>;
  shown: Uint8Array;
  collapsed: ReadonlySet<number>;
}

interface T {
  i: number;
  children: T[];
}

function build(shape: ShownTreeShape): T {
  const make = (i: number): T => {
    const open = i === shape.root || !shape.collapsed.has(i);
    const kids = open ? (shape.children.get(i) ?? []).filter((c) => shape.shown[c]) : [];
    return { i, children: kids.map(make) };
  };
  return make(shape.root);
}

export function treeLayout(count: number, shape: ShownTreeShape, orientation: TreeOrientation): { x: Float32Array; y: Float32Array } {
  const out = nanArrays(count);
  const h = hierarchy<T>(build(shape), (d) => d.children);
  if (orientation !== "radial") {
    const size: [number, number] = orientation === "right" ? [22, 200] : [28, 90];
    const laid = tidyTree<T>().nodeSize(size)(h);
    laid.each((n: HierarchyPointNode<T>) => {
      const i = n.data.i;
      if (orientation === "down") [out.x[i], out.y[i]] = [n.x, n.y];
      else if (orientation === "up") [out.x[i], out.y[i]] = [n.x, -n.y];
      else [out.x[i], out.y[i]] = [n.y, n.x];
    });
    return out;
  }
  const laid = tidyTree<T>()
    .size([2 * Math.PI, 1])
    .separation((a, b) => (a.parent === b.parent ? 1 : 2) / Math.max(1, a.depth))(h);
  const byDepth = new Map<number, number[]>();
  laid.each((n) => {
    if (n.depth === 0) return;
    const list = byDepth.get(n.depth) ?? [];
    list.push(n.x);
    byDepth.set(n.depth, list);
  });
  let spacing = 90;
  for (const [depth, angles] of byDepth) {
    if (angles.length < 2) continue;
    const sorted = [...angles].sort((a, b) => a - b);
    let g = 2 * Math.PI - (sorted[sorted.length - 1]! - sorted[0]!);
    for (let k = 1; k < sorted.length; k++) g = Math.min(g, sorted[k]! - sorted[k - 1]!);
    g = Math.min(g, Math.PI);
    if (g <= 0) continue;
    spacing = Math.max(spacing, 28 / (2 * Math.sin(g / 2)) / depth);
  }
  laid.each((n) => {
    const r = n.depth * spacing;
    out.x[n.data.i] = r * Math.sin(n.x);
    out.y[n.data.i] = -r * Math.cos(n.x);
  });
  return out;
}
