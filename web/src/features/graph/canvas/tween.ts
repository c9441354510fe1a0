// Motion between two cameras and between two arrangements of one graph:
// 250 ms with a cubic ease-out, the zoom eased on a log scale.
import type { Camera } from "./camera";
import type { GraphScene } from "./scene";

export const MOTION_MS = 250;
export const easeOut = (t: number): number => 1 - (1 - Math.min(1, Math.max(0, t))) ** 3;

/** The camera part way (t in 0..1, already eased) from `a` to `b`: the world centre moves linearly, the zoom geometrically. */
export function cameraBetween(a: Camera, b: Camera, t: number, width: number, height: number): Camera {
  const k = Math.exp(Math.log(a.k) + (Math.log(b.k) - Math.log(a.k)) * t);
  const ax = (width / 2 - a.x) / a.k;
  const ay = (height / 2 - a.y) / a.k;
  const bx = (width / 2 - b.x) / b.k;
  const by = (height / 2 - b.y) / b.k;
  const wx = ax + (bx - ax) * t;
  const wy = ay + (by - ay) * t;
  return { k, x: width / 2 - wx * k, y: height / 2 - wy * k };
}

/**
 * The nearest shown ancestor of a node in a scene: its tree parent, else its
 * first shown neighbour, following at most 64 steps.
 */
export function shownAnchor(scene: GraphScene, node: number, parentOf: (i: number) => number | null): number | null {
  let at: number | null = node;
  for (let step = 0; step < 64 && at !== null; step++) {
    at = parentOf(at);
    if (at !== null && scene.visible[at]) return at;
  }
  return null;
}

/**
 * The scene part way from `from` to `to` (t eased, 0..1). Nodes in both move;
 * appearing nodes grow from nothing at their anchor's old place; leaving
 * nodes shrink to nothing at their anchor's new place.
 */
export function sceneBetween(from: GraphScene, to: GraphScene, t: number, parentOf: (i: number) => number | null): GraphScene {
  const n = to.count;
  const x = new Float32Array(n);
  const y = new Float32Array(n);
  const r = new Float32Array(n);
  const visible = new Uint8Array(n);
  for (let i = 0; i < n; i++) {
    const was = from.visible[i] === 1;
    const is = to.visible[i] === 1;
    if (!was && !is) continue;
    visible[i] = 1;
    if (was && is) {
      x[i] = from.x[i]! + (to.x[i]! - from.x[i]!) * t;
      y[i] = from.y[i]! + (to.y[i]! - from.y[i]!) * t;
      r[i] = from.r[i]! + (to.r[i]! - from.r[i]!) * t;
    } else if (is) {
      const a = shownAnchor(from, i, parentOf);
      const sx = a !== null ? from.x[a]! : to.x[i]!;
      const sy = a !== null ? from.y[a]! : to.y[i]!;
      x[i] = sx + (to.x[i]! - sx) * t;
      y[i] = sy + (to.y[i]! - sy) * t;
      r[i] = to.r[i]! * t;
    } else {
      const a = shownAnchor(to, i, parentOf);
      const ex = a !== null ? to.x[a]! : from.x[i]!;
      const ey = a !== null ? to.y[a]! : from.y[i]!;
      x[i] = from.x[i]! + (ex - from.x[i]!) * t;
      y[i] = from.y[i]! + (ey - from.y[i]!) * t;
      r[i] = from.r[i]! * (1 - t);
    }
  }
  return { ...to, x, y, r, visible };
}
