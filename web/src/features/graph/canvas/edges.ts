// Edge shapes in screen space: straight links, tree curves bent at the
// middle of the depth axis, bowed cross and back links and folder links,
// and the arrowheads at the target's outline.
import type { TreeOrientation } from "../model/views";

export type Curve =
  | { kind: "line" }
  | { kind: "quad"; cx: number; cy: number }
  | { kind: "cubic"; c1x: number; c1y: number; c2x: number; c2y: number };

export interface Point {
  x: number;
  y: number;
}

/** A quadratic bow sideways by `bow` of the length. */
export function bowed(a: Point, b: Point, bow: number): Curve {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  return { kind: "quad", cx: (a.x + b.x) / 2 - dy * bow, cy: (a.y + b.y) / 2 + dx * bow };
}

/** Cross and back links bow by min(0.18, 48 / length). */
export function crossCurve(a: Point, b: Point): Curve {
  const len = Math.hypot(b.x - a.x, b.y - a.y);
  return len > 0 ? bowed(a, b, Math.min(0.18, 48 / len)) : { kind: "line" };
}

/** A tree edge bent at the middle of the depth axis; radial trees bend through the mean radius around the root. */
export function treeCurve(a: Point, b: Point, orientation: TreeOrientation | undefined, root: Point | null): Curve {
  if (orientation === "right") {
    const mx = (a.x + b.x) / 2;
    return { kind: "cubic", c1x: mx, c1y: a.y, c2x: mx, c2y: b.y };
  }
  if (orientation === "radial") {
    if (!root) return { kind: "line" };
    const ra = Math.hypot(a.x - root.x, a.y - root.y);
    const rb = Math.hypot(b.x - root.x, b.y - root.y);
    const rm = (ra + rb) / 2;
    const at = (p: Point, r: number): Point => (r > 0 ? { x: root.x + ((p.x - root.x) / r) * rm, y: root.y + ((p.y - root.y) / r) * rm } : p);
    const c1 = at(a, ra);
    const c2 = at(b, rb);
    return { kind: "cubic", c1x: c1.x, c1y: c1.y, c2x: c2.x, c2y: c2.y };
  }
  const my = (a.y + b.y) / 2;
  return { kind: "cubic", c1x: a.x, c1y: my, c2x: b.x, c2y: my };
}

/** Adds the edge to the current path. */
export function tracePath(ctx: Pick<CanvasRenderingContext2D, "moveTo" | "lineTo" | "quadraticCurveTo" | "bezierCurveTo">, a: Point, b: Point, c: Curve): void {
  ctx.moveTo(a.x, a.y);
  if (c.kind === "line") ctx.lineTo(b.x, b.y);
  else if (c.kind === "quad") ctx.quadraticCurveTo(c.cx, c.cy, b.x, b.y);
  else ctx.bezierCurveTo(c.c1x, c.c1y, c.c2x, c.c2y, b.x, b.y);
}

/** The point the curve arrives from, for the direction at its end. */
function arrivingFrom(a: Point, c: Curve): Point {
  if (c.kind === "quad") return { x: c.cx, y: c.cy };
  if (c.kind === "cubic") return { x: c.c2x, y: c.c2y };
  return a;
}

/**
 * The arrowhead at the target's outline (screen radius `br`), as three
 * points, or null when the edge is too short to carry one.
 */
export function arrowHead(a: Point, b: Point, c: Curve, lineWidth: number, ar: number, br: number): [Point, Point, Point] | null {
  const length = 4 + 1.5 * lineWidth;
  const half = 0.55 * length;
  const gap = Math.hypot(b.x - a.x, b.y - a.y) - ar - br;
  if (gap < length * 2) return null;
  let from = arrivingFrom(a, c);
  if (Math.hypot(b.x - from.x, b.y - from.y) < 1e-6) from = a;
  const d = Math.hypot(b.x - from.x, b.y - from.y);
  const ux = (b.x - from.x) / d;
  const uy = (b.y - from.y) / d;
  const tip = { x: b.x - ux * br, y: b.y - uy * br };
  const base = { x: tip.x - ux * length, y: tip.y - uy * length };
  return [tip, { x: base.x - uy * half, y: base.y + ux * half }, { x: base.x + uy * half, y: base.y - ux * half }];
}

/** Whether a non-tree edge shows its arrowhead. */
export function showsArrow(style: string, emphasised: boolean, zoom: number): boolean {
  if (style === "tree" || style === "folders") return false;
  return emphasised || style === "cross" || style === "back" || zoom >= 1.2;
}
