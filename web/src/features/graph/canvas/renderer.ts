// Draws the scene on one 2-D canvas: camera, frame loop, batched edges and
// nodes, capped labels, rings and badges, hit testing and frame counters.
import { clampZoom, fitCamera, fitTreeRight, revealCamera, zoomAt, type Camera } from "./camera";
import { QualityGovernor } from "./governor";
import { HitIndex } from "./hit";
import { labelCap, labelText, placeLabels, type LabelModeNow, type PlacedLabel } from "./labels";
import type { GraphPaint } from "./paint";
import type { EdgeStyle, GraphScene } from "./scene";
import { emphasisOf } from "./emphasis";
import { dimmedAlpha, edgeLook, edgeWidthScale, folderAlpha, solidDashAlpha } from "./edgeLook";
import { arrowHead, bowed, crossCurve, showsArrow, tracePath, treeCurve, type Curve, type Point } from "./edges";
import { cameraBetween, easeOut, MOTION_MS, sceneBetween } from "./tween";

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

const DEFAULT_PROPS: RendererProps = { focused: null, hovered: null, root: null, highlight: null, labels: "auto", phone: false, treeNear: [], neighbours: () => [], treeParent: null };

const prefersReducedMotion = (): boolean =>
  typeof window !== "undefined" && typeof window.matchMedia === "function" && window.matchMedia("(prefers-reduced-motion: reduce)").matches;

interface Snapshot {
  canvas: HTMLCanvasElement | OffscreenCanvas;
  key: string;
}

/** A whole frame, or the dimmed base and the emphasis drawn over it. */
export type DrawLayer = "all" | "base" | "over";

export interface FrameStats {
  frames: number[];
  draws: number[];
  mode: string;
  labels: number;
}

export class GraphRenderer {
  private ctx: CanvasRenderingContext2D | null;
  /** The still-draw cost, smoothed (0.7 old, 0.3 new). */
  private drawCost = 0;
  /** What the last full still frame cost. */
  private stillCost = 0;
  private picture: Snapshot | null = null;
  /** The dimmed picture a costly still frame shows under the hovered node and its neighbours. */
  private base: Snapshot | null = null;
  private surface: { canvas: HTMLCanvasElement | OffscreenCanvas; camera: Camera; margin: number; version: number } | null = null;
  scene: GraphScene | null = null;
  camera: Camera = { x: 0, y: 0, k: 1 };
  private props: RendererProps = DEFAULT_PROPS;
  private paint: GraphPaint | null = null;
  width = 0;
  height = 0;
  private ratio = 1;
  private raf = 0;
  private readonly hits = new HitIndex();
  private hitVersion = -1;
  private hitAt = 0;
  readonly governor = new QualityGovernor();
  private lastInput = -Infinity;
  private lastFrame = 0;
  private fitPending = false;
  private userMoved = false;
  readonly stats: FrameStats = { frames: [], draws: [], mode: "full", labels: 0 };
  placed: PlacedLabel[] = [];
  onCamera: ((c: Camera) => void) | null = null;
  private tween: { from: GraphScene; start: number } | null = null;
  /** The last emphasis worked out, for the frames that follow with the same hover. */
  private emphasised: { scene: GraphScene; node: number | null; neighbours: RendererProps["neighbours"]; strong: Set<number> } | null = null;
  private cameraMove: { from: Camera; to: Camera; start: number } | null = null;

  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly now: () => number = () => performance.now(),
    private readonly reducedMotion: () => boolean = prefersReducedMotion,
  ) {
    this.ctx = canvas.getContext("2d");
  }

  setScene(scene: GraphScene): void {
    const before = this.scene;
    // A settled arrangement of the same graph replacing another moves there; live frames just replace.
    if (before && before !== scene && !scene.live && before.count === scene.count && !this.reducedMotion()) {
      this.tween = { from: this.shownScene() ?? before, start: this.now() };
    } else this.tween = null;
    this.scene = scene;
    this.request();
  }

  private parentOf = (i: number): number | null => this.props.treeParent?.(i) ?? this.props.neighbours(i)[0] ?? null;

  /** The scene as drawn now: part way through a transition, or as set. */
  shownScene(): GraphScene | null {
    const s = this.scene;
    if (!s || !this.tween) return s;
    const t = (this.now() - this.tween.start) / MOTION_MS;
    if (t >= 1) {
      this.tween = null;
      return s;
    }
    return sceneBetween(this.tween.from, s, easeOut(t), this.parentOf);
  }

  /** Whether a transition or camera move is under way. */
  animating(): boolean {
    return this.tween !== null || this.cameraMove !== null;
  }

  /** Moves the camera there over 250 ms, or at once under reduced motion. */
  moveCamera(to: Camera): void {
    const target = { ...to, k: clampZoom(to.k) };
    if (this.reducedMotion() || this.width === 0) {
      this.cameraMove = null;
      this.setCamera(target, true);
      return;
    }
    this.userMoved = true;
    this.cameraMove = { from: { ...this.camera }, to: target, start: this.now() };
    this.request();
  }

  /** Where the camera is heading: the end of a move under way, else where it is. */
  cameraTarget(): Camera {
    return this.cameraMove?.to ?? this.camera;
  }

  setProps(props: Partial<RendererProps>): void {
    this.props = { ...this.props, ...props };
    this.request();
  }

  setPaint(paint: GraphPaint): void {
    this.paint = paint;
    this.request();
  }

  resize(width: number, height: number, dpr: number): void {
    // The view keeps its centre when the canvas grows or shrinks (a panel opening beside it).
    if (this.width > 0 && this.height > 0 && width > 0 && height > 0) {
      this.camera = { ...this.camera, x: this.camera.x + (width - this.width) / 2, y: this.camera.y + (height - this.height) / 2 };
      this.onCamera?.(this.camera);
    }
    this.width = width;
    this.height = height;
    this.ratio = Math.min(3, Math.max(1, dpr));
    this.canvas.width = Math.round(width * this.ratio);
    this.canvas.height = Math.round(height * this.ratio);
    this.request();
  }

  setCamera(c: Camera, fromUser = false): void {
    this.camera = { ...c, k: clampZoom(c.k) };
    if (fromUser) {
      this.userMoved = true;
      this.lastInput = this.now();
    }
    this.onCamera?.(this.camera);
    this.request();
  }

  /** Fits now, and keeps fitting while a live layout runs until the user moves. */
  fit(keepFitting = false, animate = false, firstView = false): void {
    if (!this.scene || this.width === 0) {
      this.fitPending = true;
      return;
    }
    this.userMoved = !keepFitting;
    this.fitPending = keepFitting;
    const s = this.scene;
    const root = this.props.root;
    const readable =
      firstView && s.orientation === "right" && root !== null && s.visible[root] ? fitTreeRight(s.bounds, this.width, this.height, { x: s.x[root]!, y: s.y[root]! }) : null;
    const to = readable ?? fitCamera(s.bounds, this.width, this.height);
    if (animate && !keepFitting) this.moveCamera(to);
    else {
      this.cameraMove = null;
      this.setCamera(to);
    }
  }

  /** Zooms about a screen point; `animate` eases there (buttons and keys), wheels and pinches follow at once. */
  zoomBy(factor: number, sx = this.width / 2, sy = this.height / 2, animate = false): void {
    if (animate) this.moveCamera(zoomAt(this.cameraTarget(), factor, sx, sy));
    else {
      this.cameraMove = null;
      this.setCamera(zoomAt(this.camera, factor, sx, sy), true);
    }
  }

  panBy(dx: number, dy: number): void {
    this.cameraMove = null;
    this.setCamera({ ...this.camera, x: this.camera.x + dx, y: this.camera.y + dy }, true);
  }

  reveal(i: number): void {
    const s = this.scene;
    if (!s || !s.visible[i]) return;
    const to = revealCamera(this.cameraTarget(), s.x[i]!, s.y[i]!, s.r[i]!, this.width, this.height);
    if (to !== this.cameraTarget()) this.moveCamera(to);
  }

  centerOn(i: number): void {
    const s = this.scene;
    if (!s) return;
    this.setCamera({ ...this.camera, x: this.width / 2 - s.x[i]! * this.camera.k, y: this.height / 2 - s.y[i]! * this.camera.k }, true);
  }

  toWorld(sx: number, sy: number): { x: number; y: number } {
    return { x: (sx - this.camera.x) / this.camera.k, y: (sy - this.camera.y) / this.camera.k };
  }

  nodeScreen(i: number): { x: number; y: number; r: number } | null {
    const s = this.scene;
    if (!s || !s.visible[i]) return null;
    return { x: s.x[i]! * this.camera.k + this.camera.x, y: s.y[i]! * this.camera.k + this.camera.y, r: s.r[i]! * this.camera.k };
  }

  hit(sx: number, sy: number, touch: boolean): number | null {
    const s = this.scene;
    if (!s) return null;
    const t = this.now();
    if (this.hitVersion !== s.version && (!s.live || t - this.hitAt > 1000 / 15)) {
      this.hits.rebuild(s);
      this.hitVersion = s.version;
      this.hitAt = t;
    }
    const w = this.toWorld(sx, sy);
    return this.hits.hit(s, w.x, w.y, this.camera.k, touch);
  }

  /** The tree badge under a screen point. */
  badgeAt(sx: number, sy: number, touch: boolean): number | null {
    const s = this.scene;
    if (!s) return null;
    const pad = touch ? 8 : 2;
    for (let i = s.count - 1; i >= 0; i--) {
      if (!s.badge[i] || !s.visible[i]) continue;
      const p = this.nodeScreen(i)!;
      const w = Math.max(15, s.badge[i]!.length * 7 + 8);
      const bx = p.x + p.r;
      const by = p.y - p.r - 15;
      if (sx >= bx - pad && sx <= bx + w + pad && sy >= by - pad && sy <= by + 15 + pad) return i;
    }
    return null;
  }

  private request(): void {
    if (this.raf || typeof requestAnimationFrame === "undefined") return;
    this.raf = requestAnimationFrame(() => {
      this.raf = 0;
      this.frame();
    });
  }

  /** One frame: fit when pending, draw, and keep the loop going while moving. */
  frame(): void {
    const t = this.now();
    const interval = t - this.lastFrame;
    this.lastFrame = t;
    if (this.cameraMove) {
      const p = (t - this.cameraMove.start) / MOTION_MS;
      const c = p >= 1 ? this.cameraMove.to : cameraBetween(this.cameraMove.from, this.cameraMove.to, easeOut(p), this.width, this.height);
      if (p >= 1) this.cameraMove = null;
      this.camera = c;
      this.lastInput = t;
      this.onCamera?.(c);
    }
    if (this.fitPending && this.scene && this.width > 0 && !this.userMoved) {
      this.camera = fitCamera(this.scene.bounds, this.width, this.height);
      this.onCamera?.(this.camera);
      if (!this.scene.live) this.fitPending = false;
    }
    const moving = t - this.lastInput < 120;
    const quality = Math.max(this.governor.level, this.scene?.live && this.visibleCount() > 1500 ? 2 : 0);
    const start = this.now();
    const fromSurface = moving && !this.tween && !this.scene?.live && (this.drawCost > 5 || this.governor.level > 0) && this.blitSurface();
    const still = !moving && !this.animating() && !this.scene?.live;
    const key = still ? this.pictureKey(quality) : "";
    const fromPicture = !fromSurface && still && this.picture?.key === key && this.blit(this.picture);
    // Hovering over a costly still frame: the dimmed base is drawn once, and only the emphasis over it.
    const overBase = !fromSurface && !fromPicture && still && this.props.hovered !== null && this.stillCost > 5 && this.drawOverBase(quality);
    if (!fromSurface && !fromPicture && !overBase) {
      this.draw(quality, moving);
      const cost = this.now() - start;
      this.drawCost = 0.7 * this.drawCost + 0.3 * cost;
      if (still) this.stillCost = cost;
      // A costly still frame is kept, and shown again while nothing that shapes it changes.
      if (still && cost > 5) this.keepPicture(key);
      else if (!still) this.picture = this.base = null;
    }
    const cost = this.now() - start;
    this.stats.draws.push(cost);
    if (interval < 1000) this.stats.frames.push(interval);
    if (this.stats.frames.length > 600) this.stats.frames.splice(0, this.stats.frames.length - 600);
    if (this.stats.draws.length > 600) this.stats.draws.splice(0, this.stats.draws.length - 600);
    this.stats.mode = fromSurface ? "surface" : fromPicture ? "picture" : overBase ? "hover" : moving ? "moving" : "full";
    if (moving || this.animating()) {
      if (moving) this.governor.frame(Math.max(cost, interval), t);
      this.request();
    } else if (this.governor.settle(t)) this.request();
    else if (this.governor.level > 0) setTimeout(() => this.request(), 500);
  }

  private pictureKey(quality: number): string {
    const p = this.props;
    const c = this.camera;
    return [
      this.scene?.version,
      c.x,
      c.y,
      c.k,
      this.width,
      this.height,
      this.ratio,
      quality,
      p.focused,
      p.hovered,
      p.root,
      identity(p.highlight),
      identity(p.neighbours),
      identity(this.paint),
      p.labels,
      p.phone,
    ].join("|");
  }

  private keepPicture(key: string): void {
    this.picture = this.snapshot(this.picture, key);
  }

  /** What the base depends on: not the emphasis, rings, labels or badges, which are drawn over it. */
  private baseKey(quality: number): string {
    const c = this.camera;
    return [this.scene?.version, c.x, c.y, c.k, this.width, this.height, this.ratio, quality, identity(this.paint)].join("|");
  }

  private drawOverBase(quality: number): boolean {
    const key = this.baseKey(quality);
    if (this.base?.key === key) {
      if (!this.blit(this.base)) return false;
    } else {
      this.draw(quality, false, "base");
      this.base = this.snapshot(this.base, key);
      if (!this.base) return false;
    }
    this.draw(quality, false, "over");
    return true;
  }

  /** A copy of the canvas as it is now, in `reuse`'s canvas when there is one. */
  private snapshot(reuse: Snapshot | null, key: string): Snapshot | null {
    const src = this.canvas;
    const canvas: HTMLCanvasElement | OffscreenCanvas =
      reuse?.canvas ?? (typeof OffscreenCanvas !== "undefined" ? new OffscreenCanvas(1, 1) : document.createElement("canvas"));
    canvas.width = src.width;
    canvas.height = src.height;
    const ctx = canvas.getContext("2d") as CanvasRenderingContext2D | null;
    if (!ctx) return null;
    ctx.drawImage(src, 0, 0);
    return { canvas, key };
  }

  private blit(snap: Snapshot): boolean {
    const ctx = this.ctx;
    if (!ctx) return false;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
    ctx.drawImage(snap.canvas as CanvasImageSource, 0, 0);
    return true;
  }

  /**
   * While moving fast, the scene drawn once onto a larger surface (20 % more
   * on each side, half the pixel ratio, quality 2) and scaled with the
   * camera. Redrawn when much of the view would be uncovered or the zoom
   * strays far from the surface's. False when no surface can be drawn.
   */
  private blitSurface(): boolean {
    const ctx = this.ctx;
    const s = this.scene;
    if (!ctx || !s || this.width === 0) return false;
    const c = this.camera;
    let surf = this.surface;
    const placed = (x: typeof surf) => {
      const scale = c.k / x!.camera.k;
      const w = this.width + 2 * x!.margin;
      const h = this.height + 2 * x!.margin;
      const dx = c.x - (x!.camera.x + x!.margin) * scale;
      const dy = c.y - (x!.camera.y + x!.margin) * scale;
      return { scale, w, h, dx, dy };
    };
    const stale = (): boolean => {
      if (!surf || surf.version !== s.version) return true;
      const p = placed(surf);
      if (p.scale < 0.45 || p.scale > 3) return true;
      const ix = Math.max(0, Math.min(this.width, p.dx + p.w * p.scale) - Math.max(0, p.dx));
      const iy = Math.max(0, Math.min(this.height, p.dy + p.h * p.scale) - Math.max(0, p.dy));
      return 1 - (ix * iy) / (this.width * this.height) > 0.15;
    };
    if (stale()) {
      const margin = 0.2 * Math.max(this.width, this.height);
      const ratio = Math.min(2, this.ratio) * 0.5;
      const w = this.width + 2 * margin;
      const h = this.height + 2 * margin;
      const canvas: HTMLCanvasElement | OffscreenCanvas =
        surf?.canvas ?? (typeof OffscreenCanvas !== "undefined" ? new OffscreenCanvas(1, 1) : document.createElement("canvas"));
      canvas.width = Math.max(1, Math.round(w * ratio));
      canvas.height = Math.max(1, Math.round(h * ratio));
      const sctx = canvas.getContext("2d") as CanvasRenderingContext2D | null;
      if (!sctx) return false;
      const keep = { ctx: this.ctx, width: this.width, height: this.height, ratio: this.ratio, camera: this.camera };
      try {
        this.ctx = sctx;
        this.width = w;
        this.height = h;
        this.ratio = ratio;
        this.camera = { ...c, x: c.x + margin, y: c.y + margin };
        this.draw(2, false);
      } finally {
        Object.assign(this, keep);
      }
      surf = this.surface = { canvas, camera: { ...c }, margin, version: s.version };
    }
    const p = placed(surf);
    ctx.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    ctx.clearRect(0, 0, this.width, this.height);
    ctx.globalAlpha = 1;
    ctx.drawImage(surf!.canvas as CanvasImageSource, p.dx, p.dy, p.w * p.scale, p.h * p.scale);
    return true;
  }

  private visibleCount(): number {
    const s = this.scene;
    if (!s) return 0;
    let n = 0;
    for (let i = 0; i < s.count; i++) n += s.visible[i]!;
    return n;
  }

  /** The emphasis of a node, kept while the scene, the node and its neighbours stay. */
  private emphasis(scene: GraphScene, node: number | null): Set<number> {
    const e = this.emphasised;
    const neighbours = this.props.neighbours;
    if (e && e.scene === scene && e.node === node && e.neighbours === neighbours) return e.strong;
    const strong = emphasisOf(scene, node, neighbours);
    this.emphasised = { scene, node, neighbours, strong };
    return strong;
  }

  quality(): number {
    return this.governor.level;
  }

  /**
   * Draws the scene. The `base` layer is everything dimmed as if some node
   * were emphasised, without rings, labels or badges; the `over` layer draws
   * on top of it only what the emphasis keeps strong, then rings, labels and
   * badges. Together they look like a full draw with that emphasis.
   */
  draw(quality: number, moving: boolean, layer: DrawLayer = "all"): void {
    const ctx = this.ctx;
    const s = this.shownScene();
    const paint = this.paint;
    if (!ctx || !s || !paint) return;
    const { k, x: cx, y: cy } = this.camera;
    const ratio = this.ratio;
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    if (layer !== "over") ctx.clearRect(0, 0, this.width, this.height);
    const p = this.props;
    const emph = layer === "base" ? null : (p.hovered ?? p.focused);
    const dimming = emph !== null || layer === "base";
    const strong = this.emphasis(s, emph);
    const dimmed = dimmedAlpha(paint.tone);
    const alphaOf = (i: number): number => {
      if (dimming && !strong.has(i)) return dimmed;
      if (p.highlight && !p.highlight[i]) return 0.3;
      return 1;
    };
    const sx = (i: number): number => s.x[i]! * k + cx;
    const sy = (i: number): number => s.y[i]! * k + cy;
    // Regions.
    for (const reg of layer === "over" ? [] : [...s.regions].sort((a, b) => b.r - a.r || a.depth - b.depth)) {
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
    // Links between folder regions: bowed, thicker for more links.
    if (s.folderLinks.length > 0 && layer !== "over") {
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
    // Edges, batched by style.
    const batches = new Map<string, number[]>();
    for (let e = 0; e < s.edgeStyle.length; e++) {
      const a = s.edges[2 * e]!;
      const b = s.edges[2 * e + 1]!;
      if (!s.visible[a] || !s.visible[b]) continue;
      const ax = sx(a);
      const ay = sy(a);
      const bx = sx(b);
      const by = sy(b);
      if ((ax < 0 && bx < 0) || (ax > this.width && bx > this.width) || (ay < 0 && by < 0) || (ay > this.height && by > this.height)) continue;
      if (quality === 2 && moving && s.r[a]! * k < 4 && s.r[b]! * k < 4) continue;
      const hot = strong.size > 0 && strong.has(a) && strong.has(b);
      if (layer === "over" && !hot) continue;
      const key = `${s.edgeStyle[e]}|${hot ? 1 : 0}`;
      const list = batches.get(key) ?? [];
      list.push(a, b);
      batches.set(key, list);
    }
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
    // Nodes.
    const tiny = moving && quality === 2 ? 3 : 1.6;
    for (let i = 0; i < s.count; i++) {
      if (!s.visible[i] || (layer === "over" && !strong.has(i))) continue;
      const px = sx(i);
      const py = sy(i);
      const r = Math.max(1.25, s.r[i]! * k);
      if (px + r < 0 || px - r > this.width || py + r < 0 || py - r > this.height) continue;
      const slot = s.style[i]!;
      const colour =
        slot < 10 ? paint.groups[slot]! : slot >= 20 && slot < 30 ? paint.projects[slot - 20]! : s.shape[i] === 2 ? paint.attachment : s.shape[i] === 0 ? paint.other : paint.muted;
      ctx.globalAlpha = alphaOf(i);
      ctx.fillStyle = colour;
      ctx.strokeStyle = colour;
      if (r * ratio < tiny) {
        ctx.fillRect(px - r, py - r, 2 * r, 2 * r);
        continue;
      }
      ctx.beginPath();
      const shape = s.shape[i]!;
      if (shape === 2) ctx.rect(px - r * 0.9, py - r * 0.9, r * 1.8, r * 1.8);
      else if (shape === 3 || shape === 4) {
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
      } else ctx.arc(px, py, r, 0, 2 * Math.PI);
      if (shape === 1 || shape === 4) {
        ctx.lineWidth = 1.5;
        if (shape === 1) ctx.setLineDash([3, 2.5]);
        ctx.stroke();
        ctx.setLineDash([]);
      } else {
        ctx.fill();
        if (slot >= 5 && slot < 10) {
          ctx.lineWidth = 2;
          ctx.strokeStyle = paint.groups[slot - 5]!;
          ctx.stroke();
        }
      }
    }
    ctx.globalAlpha = 1;
    if (layer === "base") return;
    // Rings.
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
    // Labels.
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
      const w = ctx.measureText(text).width;
      candidates.push({ node: i, sx: sx(i), sy: sy(i), sr: s.r[i]! * k, width: w, rank: s.rank[i]! });
    }
    this.placed = placeLabels({ candidates, forced, preferred, treeNear: p.treeNear, mode, cap: labelCap(quality, p.phone), width: this.width, height: this.height });
    ctx.textAlign = "center";
    ctx.textBaseline = "top";
    ctx.lineJoin = "round";
    for (const l of this.placed) {
      ctx.font = l.node === p.root ? `600 12px ${paint.font}` : `12px ${paint.font}`;
      const text = labelText(s.label[l.node]!);
      ctx.lineWidth = 3;
      ctx.strokeStyle = paint.bg;
      ctx.strokeText(text, l.x, l.y + 1);
      ctx.fillStyle = paint.ink;
      ctx.fillText(text, l.x, l.y + 1);
    }
    this.stats.labels = this.placed.length;
    // Badges.
    ctx.font = `600 11px ${paint.font}`;
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    for (let i = 0; i < s.count; i++) {
      const b = s.badge[i];
      if (!b || !s.visible[i] || (s.r[i]! * k < 3 && i !== p.focused)) continue;
      const w = Math.max(15, ctx.measureText(b).width + 8);
      const bx = sx(i) + s.r[i]! * k;
      const by = sy(i) - s.r[i]! * k - 15;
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
  }

  dispose(): void {
    if (this.raf && typeof cancelAnimationFrame !== "undefined") cancelAnimationFrame(this.raf);
    this.raf = 0;
  }
}

const ids = new WeakMap<object, number>();
let nextId = 1;
/** A number per object, for keys that must change when the object does. */
function identity(o: object | null): number {
  if (o === null) return 0;
  let id = ids.get(o);
  if (id === undefined) ids.set(o, (id = nextId++));
  return id;
}

/** The p-th percentile of the last 120 samples. */
export function percentile(samples: readonly number[], p: number): number {
  const last = samples.slice(-120).sort((a, b) => a - b);
  if (last.length === 0) return 0;
  return Math.round(last[Math.min(last.length - 1, Math.floor((p / 100) * last.length))]! * 10) / 10;
}
