// The camera: screen = world × k + (x, y), zoom clamped to 0.05..8, and a
// memory of cameras per view so coming back restores where the user was.
export interface Camera {
  x: number;
  y: number;
  k: number;
}

export interface Box {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

export const MIN_ZOOM = 0.05;
export const MAX_ZOOM = 8;
export const clampZoom = (k: number): number => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, k));

/** Zooms by `factor` about a screen point, which stays put. */
export function zoomAt(c: Camera, factor: number, sx: number, sy: number): Camera {
  const k = clampZoom(c.k * factor);
  const wx = (sx - c.x) / c.k;
  const wy = (sy - c.y) / c.k;
  return { k, x: sx - wx * k, y: sy - wy * k };
}

export function fitCamera(box: Box, width: number, height: number): Camera {
  const p = Math.min(48, width / 4, height / 4);
  const bw = Math.max(1e-6, box.x1 - box.x0);
  const bh = Math.max(1e-6, box.y1 - box.y0);
  const k = clampZoom(Math.min((width - 2 * p) / bw, (height - 2 * p) / bh, 2));
  return { k, x: width / 2 - ((box.x0 + box.x1) / 2) * k, y: height / 2 - ((box.y0 + box.y1) / 2) * k };
}

/** The camera that shows a node: unchanged when it is well inside and big enough, else centred on it. */
export function revealCamera(c: Camera, wx: number, wy: number, r: number, width: number, height: number): Camera {
  const margin = Math.min(48, width / 4, height / 4);
  const sx = wx * c.k + c.x;
  const sy = wy * c.k + c.y;
  const sr = r * c.k;
  const inside = sx >= margin && sx <= width - margin && sy >= margin && sy <= height - margin;
  if (inside && sr >= 4) return c;
  const k = sr < 4 ? clampZoom(Math.max(c.k, 1)) : c.k;
  return { k, x: width / 2 - wx * k, y: height / 2 - wy * k };
}

interface Remembered {
  camera: Camera;
  nodes: number;
  shown: number;
  box: Box;
  fitKey: string;
}

const marked = (a: number, b: number, by: number): boolean => Math.abs(a - b) > by && Math.max(a, b) / Math.max(1e-9, Math.min(a, b)) > 1.5;

/** Whether a graph changed markedly since a camera was remembered. */
export function changedMarkedly(then: { nodes: number; shown: number; box: Box }, now: { nodes: number; shown: number; box: Box }): boolean {
  return (
    marked(then.nodes, now.nodes, 10) ||
    marked(then.shown, now.shown, 10) ||
    marked(then.box.x1 - then.box.x0, now.box.x1 - now.box.x0, 150) ||
    marked(then.box.y1 - then.box.y0, now.box.y1 - now.box.y0, 150)
  );
}

export class CameraMemory {
  private readonly map = new Map<string, Remembered>();
  constructor(private readonly limit = 24) {}

  remember(key: string, r: Remembered): void {
    this.map.delete(key);
    this.map.set(key, r);
    while (this.map.size > this.limit) this.map.delete(this.map.keys().next().value!);
  }

  /** The remembered camera when it still suits the graph, else null (fit instead). */
  restore(key: string, now: { nodes: number; shown: number; box: Box; fitKey: string }, width: number, height: number): Camera | null {
    const r = this.map.get(key);
    if (!r || r.fitKey !== now.fitKey || changedMarkedly(r, now)) return null;
    const c = r.camera;
    const sees = now.box.x1 * c.k + c.x > 0 && now.box.x0 * c.k + c.x < width && now.box.y1 * c.k + c.y > 0 && now.box.y0 * c.k + c.y < height;
    return sees ? c : null;
  }
}

/**
 * The first view of a left-to-right tree too tall to read when fitted: the
 * width's fit capped at 0.75, centred vertically on the root, the view kept
 * inside the box. Null when the plain fit reads well enough or this would
 * not zoom in.
 */
export function fitTreeRight(box: Box, width: number, height: number, root: { x: number; y: number }): Camera | null {
  const base = fitCamera(box, width, height);
  if (base.k >= 0.75) return null;
  const p = Math.min(48, width / 4, height / 4);
  const k = clampZoom(Math.min(0.75, (width - 2 * p) / Math.max(1e-6, box.x1 - box.x0)));
  if (k <= base.k) return null;
  const halfW = width / 2 / k - p / k;
  const halfH = height / 2 / k - p / k;
  const within = (v: number, lo: number, hi: number): number => (lo > hi ? (lo + hi) / 2 : Math.min(hi, Math.max(lo, v)));
  const cx = within(root.x, box.x0 + halfW, box.x1 - halfW);
  const cy = within(root.y, box.y0 + halfH, box.y1 - halfH);
  return { k, x: width / 2 - cx * k, y: height / 2 - cy * k };
}
