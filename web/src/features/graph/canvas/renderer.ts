// Shows the scene on one 2-D canvas: the camera and its moves, the frame
// loop with its quality governor, the pictures kept of costly frames and the
// fast surface used while moving, hit testing and frame counters. One frame
// is drawn by `drawScene`.
import { clampZoom, fitCamera, fitTreeRight, revealCamera, zoomAt, type Camera } from "./camera";
import { drawScene, type DrawLayer, type DrawTarget, type RendererProps } from "./drawScene";
import { QualityGovernor } from "./governor";
import { HitIndex } from "./hit";
import type { PlacedLabel } from "./labels";
import type { GraphPaint } from "./paint";
import type { GraphScene } from "./scene";
import { emphasisOf } from "./emphasis";
import { cameraBetween, easeOut, MOTION_MS, sceneBetween } from "./tween";

export type { DrawLayer, RendererProps };

const DEFAULT_PROPS: RendererProps = { focused: null, hovered: null, root: null, highlight: null, labels: "auto", phone: false, treeNear: [], neighbours: () => [], treeParent: null };

const prefersReducedMotion = (): boolean =>
  typeof window !== "undefined" && typeof window.matchMedia === "function" && window.matchMedia("(prefers-reduced-motion: reduce)").matches;

interface Snapshot {
  canvas: HTMLCanvasElement | OffscreenCanvas;
  key: string;
}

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
  /** The nodes whose badges the last full draw showed, in drawing order. */
  private badges: number[] = [];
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

  /** A new live frame: keeps fitting it unless the user has moved the view since the fit. */
  followLive(): void {
    if (!this.userMoved) this.fitPending = true;
    this.request();
  }

  /** The user took hold of the graph (a node dragged): the camera stays where it is. */
  holdCamera(): void {
    this.userMoved = true;
    this.fitPending = false;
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
    // The last drawn is on top.
    for (let j = this.badges.length - 1; j >= 0; j--) {
      const i = this.badges[j]!;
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

  /** Draws the scene, or one layer of it (see `drawScene`). */
  draw(quality: number, moving: boolean, layer: DrawLayer = "all"): void {
    const ctx = this.ctx;
    const s = this.shownScene();
    const paint = this.paint;
    if (!ctx || !s || !paint) return;
    const target: DrawTarget = { ctx, width: this.width, height: this.height, ratio: this.ratio, camera: this.camera };
    const placed = drawScene(target, s, paint, this.props, (node) => this.emphasis(s, node), quality, moving, layer);
    if (placed) {
      this.placed = placed;
      this.stats.labels = placed.length;
    }
    if (target.badges) this.badges = target.badges;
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
