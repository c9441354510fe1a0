// One frame of the scene on a 2-D context, back to front: folder regions and
// the links between them, edges batched by style, nodes by shape, then the
// rings, the labels that fit and the badges.
import type { Camera } from "./camera";
import { dimmedAlpha, edgeLook, edgeWidthScale, folderAlpha, solidDashAlpha } from "./edgeLook";
import { arrowHead, bowed, crossCurve, showsArrow, tracePath, treeCurve, type Curve, type Point } from "./edges";
import { labelCap, labelText, placeLabels, regionTitle, TextWidths, type Box, type LabelModeNow, type PlacedLabel } from "./labels";
import type { GraphPaint } from "./paint";
import type { EdgeStyle, GraphScene } from "./scene";

export interface RendererProps {
  focused: number | null;
  hovered: number | null;
  root: number | null;
  highlight: Uint8Array | null;
  labels: LabelModeNow;
  phone: boolean;
  treeNear: number[];
  neighbours: (i: number) => number[];
  /** The tree parent of a node, in tree views. */
  treeParent: ((i: number) => number | null) | null;
}

const widths = new TextWidths();

/** A whole frame, or the dimmed base and the emphasis drawn over it. */
export type DrawLayer = "all" | "base" | "over";

/** Where a frame goes: the context, its size in CSS pixels, its pixel ratio and the camera. */
export interface DrawTarget {
  ctx: CanvasRenderingContext2D;
  width: number;
  height: number;
  ratio: number;
  camera: Camera;
  /** Filled in by the draw: the nodes whose badges were drawn, in drawing order. */
  badges?: number[];
}

/** What the parts of one frame share. */
interface Frame {
  ctx: CanvasRenderingContext2D;
  s: GraphScene;
  paint: GraphPaint;
  p: RendererProps;
  width: number;
  height: number;
  ratio: number;
  k: number;
  quality: number;
  moving: boolean;
  layer: DrawLayer;
  /** The emphasised node (hovered, else focused); none on the base layer. */
  emph: number | null;
  dimming: boolean;
  strong: Set<number>;
  sx(i: number): number;
  sy(i: number): number;
}

/**
 * Draws the scene. The `base` layer is everything dimmed as if some node
 * were emphasised, without rings, labels or badges; the `over` layer draws
 * on top of it only what the emphasis keeps strong, then rings, labels and
 * badges. Together they look like a full draw with that emphasis. Gives the
 * labels placed, or null when the layer draws none.
 */
export function drawScene(
  target: DrawTarget,
  s: GraphScene,
  paint: GraphPaint,
  p: RendererProps,
  emphasis: (node: number | null) => Set<number>,
  quality: number,
  moving: boolean,
  layer: DrawLayer,
): PlacedLabel[] | null {
  const { ctx, width, height, ratio } = target;
  const { k, x: cx, y: cy } = target.camera;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  if (layer !== "over") ctx.clearRect(0, 0, width, height);
  const emph = layer === "base" ? null : (p.hovered ?? p.focused);
  const f: Frame = {
    ctx,
    s,
    paint,
    p,
    width,
    height,
    ratio,
    k,
    quality,
    moving,
    layer,
    emph,
    dimming: emph !== null || layer === "base",
    strong: emphasis(emph),
    sx: (i) => s.x[i]! * k + cx,
    sy: (i) => s.y[i]! * k + cy,
  };
  if (layer !== "over") {
    drawRegions(f, cx, cy);
    drawFolderLinks(f, cx, cy);
  }
  drawEdges(f);
  drawNodes(f);
  if (layer === "base") return null;
  const titles = drawRegionTitles(f, cx, cy);
  drawRings(f);
  const placed = drawLabels(f, titles);
  target.badges = drawBadges(f);
  return placed;
}

function drawRegions({ ctx, s, paint, k }: Frame, cx: number, cy: number): void {
  for (const reg of [...s.regions].sort((a, b) => b.r - a.r || a.depth - b.depth)) {
    const rr = reg.r * k;
    if (rr < 1.5) continue;
    const colour = reg.slot < 10 ? paint.groups[reg.slot]! : paint.muted;
    ctx.globalAlpha = 0.08;
    ctx.fillStyle = colour;
    ctx.beginPath();
    ctx.arc(reg.x * k + cx, reg.y * k + cy, rr, 0, 2 * Math.PI);
    ctx.fill();
    ctx.globalAlpha = 0.5;
    ctx.strokeStyle = colour;
    ctx.stroke();
  }
}

/**
 * The titles of folder regions big enough on screen (radius 36 or more),
 * inside the top of the circle and at most 1.6 × its radius wide. Gives
 * their boxes, which node labels keep clear of.
 */
function drawRegionTitles({ ctx, s, paint, k }: Frame, cx: number, cy: number): Box[] {
  const boxes: Box[] = [];
  if (s.regions.length === 0) return boxes;
  ctx.font = `600 12px ${paint.font}`;
  ctx.textAlign = "center";
  ctx.textBaseline = "top";
  ctx.lineJoin = "round";
  for (const reg of s.regions) {
    const rr = reg.r * k;
    if (rr < 36) continue;
    const room = 1.6 * rr;
    let text = regionTitle(reg.label);
    let w = widths.width(ctx.font, text, (t) => ctx.measureText(t).width);
    while (w > room && text.length > 1) {
      text = `${text.replace(/…$/, "").slice(0, -1).trimEnd()}…`;
      w = widths.width(ctx.font, text, (t) => ctx.measureText(t).width);
    }
    const x = reg.x * k + cx;
    const y = reg.y * k + cy - rr + 6;
    ctx.lineWidth = 3;
    ctx.strokeStyle = paint.bg;
    ctx.strokeText(text, x, y);
    ctx.fillStyle = paint.muted;
    ctx.fillText(text, x, y);
    boxes.push({ x0: x - w / 2, y0: y, x1: x + w / 2, y1: y + 15 });
  }
  return boxes;
}

/** Links between folder regions: bowed, thicker for more links. */
function drawFolderLinks({ ctx, s, paint, k }: Frame, cx: number, cy: number): void {
  if (s.folderLinks.length === 0) return;
  const heaviest = Math.max(...s.folderLinks.map((l) => l.weight));
  ctx.strokeStyle = paint.muted;
  ctx.globalAlpha = folderAlpha(paint.tone);
  const scale = edgeWidthScale(paint.tone);
  for (const l of s.folderLinks) {
    const ra = s.regions[l.a]!;
    const rb = s.regions[l.b]!;
    const pa = { x: ra.x * k + cx, y: ra.y * k + cy };
    const pb = { x: rb.x * k + cx, y: rb.y * k + cy };
    ctx.beginPath();
    tracePath(ctx, pa, pb, bowed(pa, pb, 0.12));
    ctx.lineWidth = scale * (1 + 3 * Math.sqrt(l.weight / heaviest));
    ctx.stroke();
  }
  ctx.globalAlpha = 1;
}

/** The edges on screen, by style and by whether the emphasis keeps them strong. */
function edgeBatches({ s, k, width, height, quality, moving, layer, strong, sx, sy }: Frame): Map<string, number[]> {
  const batches = new Map<string, number[]>();
  for (let e = 0; e < s.edgeStyle.length; e++) {
    const a = s.edges[2 * e]!;
    const b = s.edges[2 * e + 1]!;
    if (!s.visible[a] || !s.visible[b]) continue;
    const ax = sx(a);
    const ay = sy(a);
    const bx = sx(b);
    const by = sy(b);
    if ((ax < 0 && bx < 0) || (ax > width && bx > width) || (ay < 0 && by < 0) || (ay > height && by > height)) continue;
    if (quality === 2 && moving && s.r[a]! * k < 4 && s.r[b]! * k < 4) continue;
    const hot = strong.size > 0 && strong.has(a) && strong.has(b);
    if (layer === "over" && !hot) continue;
    const key = `${s.edgeStyle[e]}|${hot ? 1 : 0}`;
    const list = batches.get(key) ?? [];
    list.push(a, b);
    batches.set(key, list);
  }
  return batches;
}

function drawEdges(f: Frame): void {
  const { ctx, s, paint, p, k, quality, moving, dimming, sx, sy } = f;
  const batches = edgeBatches(f);
  const rootPoint: Point | null = p.root !== null && s.visible[p.root] ? { x: sx(p.root), y: sy(p.root) } : null;
  const curveOf = (style: string, pa: Point, pb: Point): Curve =>
    style === "tree" ? treeCurve(pa, pb, s.orientation ?? undefined, rootPoint) : style === "cross" || style === "back" ? crossCurve(pa, pb) : { kind: "line" };
  for (const [key, list] of batches) {
    const [style, hot] = key.split("|") as [EdgeStyle, string];
    const look = edgeLook(style, hot === "1", paint.tone);
    const width = Math.min(list.length / 2 > 400 ? 1 : Infinity, look.width);
    const arrows = showsArrow(style, hot === "1", k);
    const heads: [Point, Point, Point][] = [];
    ctx.beginPath();
    for (let j = 0; j < list.length; j += 2) {
      const a = list[j]!;
      const b = list[j + 1]!;
      const pa = { x: sx(a), y: sy(a) };
      const pb = { x: sx(b), y: sy(b) };
      const ra = Math.max(1.25, s.r[a]! * k);
      const rb = Math.max(1.25, s.r[b]! * k);
      const len = Math.hypot(pb.x - pa.x, pb.y - pa.y);
      // Long links across the layers show as short stubs at each end, so the layers stay readable.
      if ((style === "cycle" || style === "long") && hot !== "1" && len > 64) {
        const stub = Math.min(16, Math.max(6, 20 * k));
        const ux = (pb.x - pa.x) / len;
        const uy = (pb.y - pa.y) / len;
        ctx.moveTo(pa.x + ux * ra, pa.y + uy * ra);
        ctx.lineTo(pa.x + ux * (ra + stub), pa.y + uy * (ra + stub));
        ctx.moveTo(pb.x - ux * rb, pb.y - uy * rb);
        ctx.lineTo(pb.x - ux * (rb + stub), pb.y - uy * (rb + stub));
        continue;
      }
      const curve = curveOf(style, pa, pb);
      tracePath(ctx, pa, pb, curve);
      if (arrows) {
        const head = arrowHead(pa, pb, curve, width, ra, rb);
        if (head) heads.push(head);
      }
    }
    const dashes = look.dash !== null && list.length / 2 <= 300 && !(moving && quality >= 1);
    ctx.setLineDash(dashes ? [...look.dash!] : []);
    const colour = paint[look.colour];
    ctx.strokeStyle = colour;
    // Many dashed edges drawn solid would cover the picture: the more there are, the fainter.
    ctx.globalAlpha = look.dash !== null && !dashes && hot !== "1" ? solidDashAlpha(list.length / 2) : look.alpha;
    ctx.lineWidth = width;
    if (dimming && hot !== "1") ctx.globalAlpha *= 0.5;
    ctx.stroke();
    if (heads.length > 0) {
      ctx.setLineDash([]);
      ctx.fillStyle = colour;
      ctx.beginPath();
      for (const [tip, l, r] of heads) {
        ctx.moveTo(tip.x, tip.y);
        ctx.lineTo(l.x, l.y);
        ctx.lineTo(r.x, r.y);
        ctx.closePath();
      }
      ctx.fill();
    }
  }
  ctx.setLineDash([]);
  ctx.globalAlpha = 1;
}

/** Adds a node's shape to the path, at radius `r` about (px, py). */
function traceShape(ctx: CanvasRenderingContext2D, shape: number, px: number, py: number, r: number): void {
  if (shape === 2) {
    const h = r * 0.9;
    ctx.roundRect(px - h, py - h, 2 * h, 2 * h, Math.min(2.5, h / 2));
  } else if (shape === 3 || shape === 4) {
    const d = r * 1.2;
    ctx.moveTo(px, py - d);
    ctx.lineTo(px + d, py);
    ctx.lineTo(px, py + d);
    ctx.lineTo(px - d, py);
    ctx.closePath();
  } else if (shape === 5) {
    const d = r * 1.1;
    for (let a = 0; a < 6; a++) {
      const ang = -Math.PI / 2 + (a * Math.PI) / 3;
      if (a === 0) ctx.moveTo(px + d * Math.cos(ang), py + d * Math.sin(ang));
      else ctx.lineTo(px + d * Math.cos(ang), py + d * Math.sin(ang));
    }
    ctx.closePath();
  } else {
    ctx.moveTo(px + r, py);
    ctx.arc(px, py, r, 0, 2 * Math.PI);
  }
}

const grouped = new WeakMap<GraphScene, boolean>();
/** Whether any note has a colour group: without one, ungrouped notes are drawn muted, not in the "other" colour. */
function anyGrouped(s: GraphScene): boolean {
  let hit = grouped.get(s);
  if (hit === undefined) {
    hit = false;
    for (let i = 0; i < s.count && !hit; i++) hit = s.shape[i] === 0 && s.style[i]! < 10;
    grouped.set(s, hit);
  }
  return hit;
}

/** Fill batches drawn opaquely are closed after this many shapes. */
const FILL_BATCH = 64;

/**
 * Nodes by shape: circles, squares for files, diamonds, hexagons; dashed or
 * hollow outlines. Batched by strength, shape and colour slot, so each
 * batch sets its colours once.
 */
function drawNodes({ ctx, s, paint, p, k, width, height, ratio, quality, moving, layer, dimming, strong, sx, sy }: Frame): void {
  const dimmed = dimmedAlpha(paint.tone);
  const alphaOf = (i: number): number => {
    if (dimming && !strong.has(i)) return dimmed;
    if (p.highlight && !p.highlight[i]) return 0.3;
    return 1;
  };
  const tiny = moving && quality === 2 ? 3 : 1.6;
  const outlined = !(moving && quality === 2);
  const batches = new Map<string, number[]>();
  for (let i = 0; i < s.count; i++) {
    if (!s.visible[i] || (layer === "over" && !strong.has(i))) continue;
    const r = Math.max(1.25, s.r[i]! * k);
    const px = sx(i);
    const py = sy(i);
    if (px + r < 0 || px - r > width || py + r < 0 || py - r > height) continue;
    const key = `${alphaOf(i)}|${r * ratio < tiny ? "t" : s.shape[i]}|${s.style[i]}|${outlined && r >= 2.5 ? 1 : 0}`;
    const list = batches.get(key);
    if (list) list.push(i);
    else batches.set(key, [i]);
  }
  for (const [key, list] of batches) {
    const [alphaText, shapeText, slotText, haloText] = key.split("|") as [string, string, string, string];
    const alpha = Number(alphaText);
    const slot = Number(slotText);
    const first = list[0]!;
    const shape = s.shape[first]!;
    const colour =
      slot < 10 ? paint.groups[slot]! : slot >= 20 && slot < 30 ? paint.projects[slot - 20]! : shape === 2 ? paint.attachment : shape === 0 ? (anyGrouped(s) ? paint.other : paint.muted) : paint.muted;
    ctx.globalAlpha = alpha;
    if (shapeText === "t") {
      // Too small to show a shape: a filled square.
      ctx.fillStyle = colour;
      ctx.beginPath();
      for (const i of list) {
        const r = Math.max(1.25, s.r[i]! * k);
        ctx.rect(sx(i) - r, sy(i) - r, 2 * r, 2 * r);
      }
      ctx.fill();
      continue;
    }
    const hollow = shape === 1 || shape === 4;
    const ring = slot >= 5 && slot < 10;
    const lineWidth = list.length > 400 ? 1 : 1.5;
    const chunk = alpha === 1 ? FILL_BATCH : Infinity;
    for (let from = 0; from < list.length; from += chunk) {
      const part = list.slice(from, from + chunk);
      const trace = (inset: number): void => {
        ctx.beginPath();
        for (const i of part) traceShape(ctx, shape, sx(i), sy(i), Math.max(0.5, Math.max(1.25, s.r[i]! * k) - inset));
      };
      trace(0);
      if (haloText === "1") {
        // A background outline (1 px, 1.75 round hollow shapes) parts a node from what lies under it; the fill covers its inner half.
        ctx.strokeStyle = paint.bg;
        ctx.lineWidth = hollow ? lineWidth + 2 * 1.75 : 2;
        ctx.setLineDash([]);
        ctx.stroke();
      }
      if (hollow) {
        ctx.strokeStyle = colour;
        ctx.lineWidth = lineWidth;
        ctx.setLineDash(shape === 1 ? [3, 2.5] : []);
        ctx.stroke();
        ctx.setLineDash([]);
      } else if (ring) {
        // Ring slots: the ring colour, then the lighter fill inset by 2.
        ctx.fillStyle = paint.groups[slot - 5]!;
        ctx.fill();
        trace(2);
        ctx.fillStyle = colour;
        ctx.fill();
      } else {
        ctx.fillStyle = colour;
        ctx.fill();
      }
    }
  }
  ctx.globalAlpha = 1;
}

/** Rings round the matches, the root and the focused node. */
function drawRings({ ctx, s, paint, p, k, sx, sy }: Frame): void {
  const ring = (i: number | null, colour: string, width: number, gap: number): void => {
    if (i === null || !s.visible[i]) return;
    ctx.beginPath();
    ctx.arc(sx(i), sy(i), Math.max(1.25, s.r[i]! * k) + gap + width / 2, 0, 2 * Math.PI);
    ctx.lineWidth = width;
    ctx.strokeStyle = colour;
    ctx.stroke();
  };
  if (p.highlight) for (let i = 0; i < s.count; i++) if (p.highlight[i] && i !== p.root) ring(i, paint.ink, 1.5, 1.5);
  ring(p.root, paint.ink, 2, 1.5);
  ring(p.focused, paint.bg, 1.5, 0);
  ring(p.focused, paint.accent, 2.5, 1.5);
}

/** The labels that fit, forced ones (focused, hovered, root) and preferred ones first. */
function drawLabels({ ctx, s, paint, p, k, width, height, quality, emph, sx, sy }: Frame, blocked: readonly Box[]): PlacedLabel[] {
  const side = s.orientation === "right" ? "right" : "below";
  // A label to the right of a node steps past its badge.
  ctx.font = `600 11px ${paint.font}`;
  const badgeWidth = (i: number): number => {
    const b = s.badge[i];
    return side === "right" && b && (s.r[i]! * k >= 3 || i === p.focused) ? Math.max(15, widths.width(ctx.font, b, (t) => ctx.measureText(t).width) + 8) : 0;
  };
  const badges = new Map<number, number>();
  if (side === "right") for (let i = 0; i < s.count; i++) if (s.visible[i] && s.badge[i]) badges.set(i, badgeWidth(i));
  ctx.font = `12px ${paint.font}`;
  const forced = [p.focused, p.hovered, p.root].filter((v): v is number => v !== null && s.visible[v] === 1);
  const preferred = emph !== null ? [...p.neighbours(emph)] : [];
  if (p.highlight) for (let i = 0; i < s.count; i++) if (p.highlight[i]) preferred.push(i);
  const mode: LabelModeNow = emph !== null || p.highlight ? "hover" : p.labels;
  // Only forced and preferred labels can be placed in hover mode: measure just those.
  const measured = mode === "hover" ? [...new Set([...forced, ...preferred])] : null;
  const candidates = [];
  for (const i of measured ?? s.visible.keys()) {
    if (!s.visible[i]) continue;
    const text = labelText(s.label[i]!);
    const w = widths.width(ctx.font, text, (t) => ctx.measureText(t).width);
    candidates.push({ node: i, sx: sx(i), sy: sy(i), sr: s.r[i]! * k, width: w, rank: s.rank[i]!, badge: badges.get(i) ?? 0 });
  }
  const placed = placeLabels({ candidates, forced, preferred, treeNear: p.treeNear, mode, cap: labelCap(quality, p.phone), width, height, side, blocked });
  ctx.textAlign = side === "right" ? "left" : "center";
  ctx.textBaseline = "top";
  ctx.lineJoin = "round";
  for (const l of placed) {
    ctx.font = l.node === p.root ? `600 12px ${paint.font}` : `12px ${paint.font}`;
    const text = labelText(s.label[l.node]!);
    ctx.lineWidth = 3;
    ctx.strokeStyle = paint.bg;
    ctx.strokeText(text, l.x, l.y + 1);
    ctx.fillStyle = paint.ink;
    ctx.fillText(text, l.x, l.y + 1);
  }
  return placed;
}

/**
 * The badges on tree nodes (how many are folded away), unless the node is
 * too small to carry one: the focused node's first, then larger nodes'; a
 * badge that would overlap one already drawn is left out. Gives the nodes
 * whose badges were drawn, in drawing order.
 */
function drawBadges({ ctx, s, paint, p, k, sx, sy }: Frame): number[] {
  ctx.font = `600 11px ${paint.font}`;
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  const nodes: number[] = [];
  for (let i = 0; i < s.count; i++) if (s.badge[i] && s.visible[i] && (s.r[i]! * k >= 3 || i === p.focused)) nodes.push(i);
  nodes.sort((a, b) => Number(b === p.focused) - Number(a === p.focused) || s.r[b]! - s.r[a]! || a - b);
  const drawn: { x0: number; y0: number; x1: number; y1: number }[] = [];
  const order: number[] = [];
  for (const i of nodes) {
    const b = s.badge[i]!;
    const w = Math.max(15, widths.width(ctx.font, b, (t) => ctx.measureText(t).width) + 8);
    const bx = sx(i) + s.r[i]! * k;
    const by = sy(i) - s.r[i]! * k - 15;
    const box = { x0: bx, y0: by, x1: bx + w, y1: by + 15 };
    if (drawn.some((o) => o.x0 < box.x1 && o.x1 > box.x0 && o.y0 < box.y1 && o.y1 > box.y0)) continue;
    drawn.push(box);
    order.push(i);
    ctx.fillStyle = paint.card;
    ctx.strokeStyle = paint.muted;
    ctx.lineWidth = 1;
    ctx.beginPath();
    ctx.roundRect(bx, by, w, 15, 7.5);
    ctx.fill();
    ctx.stroke();
    ctx.fillStyle = paint.ink;
    ctx.fillText(b, bx + w / 2, by + 8);
  }
  return order;
}
