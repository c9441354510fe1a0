// Pointer thresholds and arrow-key moves between nodes.
import type { GraphScene } from "./scene";

export const DRAG_MOUSE_PX = 4;
export const DRAG_TOUCH_PX = 10;
export const LONG_PRESS_MS = 500;
export const DOUBLE_TAP_MS = 320;
export const DOUBLE_TAP_PX = 30;

/** A press turns into a drag once it moved further than the threshold. */
export function isDrag(dx: number, dy: number, touch: boolean): boolean {
  return Math.hypot(dx, dy) > (touch ? DRAG_TOUCH_PX : DRAG_MOUSE_PX);
}

export function isDoubleTap(prev: { t: number; x: number; y: number } | null, t: number, x: number, y: number): boolean {
  return prev !== null && t - prev.t <= DOUBLE_TAP_MS && Math.hypot(x - prev.x, y - prev.y) <= DOUBLE_TAP_PX;
}

export type Arrow = "ArrowLeft" | "ArrowRight" | "ArrowUp" | "ArrowDown";
const DIRS: Record<Arrow, [number, number]> = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

/** The node an arrow moves to: within 60° of the arrow, least distance × (1 + 4 × (1 − cos)), halved for neighbours. */
export function spatialNext(scene: GraphScene, from: number, arrow: Arrow, neighbours: ReadonlySet<number>): number | null {
  const [dx, dy] = DIRS[arrow];
  const fx = scene.x[from]!;
  const fy = scene.y[from]!;
  let best: number | null = null;
  let bestScore = Infinity;
  for (let i = 0; i < scene.count; i++) {
    if (i === from || !scene.visible[i]) continue;
    const vx = scene.x[i]! - fx;
    const vy = scene.y[i]! - fy;
    const d = Math.hypot(vx, vy);
    if (d === 0) continue;
    const cos = (vx * dx + vy * dy) / d;
    if (cos < Math.cos(Math.PI / 3) - 1e-9) continue;
    let score = d * (1 + 4 * (1 - cos));
    if (neighbours.has(i)) score /= 2;
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

/** A context menu right after a long press or a menu opened from the keyboard is the same request again. */
export function contextMenuAllowed(now: number, lastLongPress: number, lastKeyMenu: number): boolean {
  return now - lastLongPress >= 1000 && now - lastKeyMenu >= 500;
}

/** "Auto" labels need a hovering pointer to show more on demand; a coarse pointer gets "Hover only". */
export function labelModeFor(pref: "auto" | "hover" | "always", coarsePointer: boolean): "auto" | "hover" | "always" {
  return pref === "auto" && coarsePointer ? "hover" : pref;
}
