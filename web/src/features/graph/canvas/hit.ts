// Which node lies under a screen point: the nearest within its radius (or
// a minimum reach for fingers and mice), the lower index on a tie.
import { quadtree, type Quadtree } from "d3-quadtree";

export interface HitScene {
  x: Float32Array;
  y: Float32Array;
  r: Float32Array;
  visible: Uint8Array;
}

export class HitIndex {
  private tree: Quadtree<number> | null = null;
  private maxR = 0;

  rebuild(scene: HitScene): void {
    const ids: number[] = [];
    this.maxR = 0;
    for (let i = 0; i < scene.visible.length; i++) {
      if (!scene.visible[i] || !Number.isFinite(scene.x[i]!) || !Number.isFinite(scene.y[i]!)) continue;
      ids.push(i);
      this.maxR = Math.max(this.maxR, scene.r[i]!);
    }
    this.tree = quadtree<number>()
      .x((i) => scene.x[i]!)
      .y((i) => scene.y[i]!)
      .addAll(ids);
  }

  /** The node at world point (wx, wy) for zoom k. */
  hit(scene: HitScene, wx: number, wy: number, k: number, touch: boolean): number | null {
    if (!this.tree) return null;
    const reach = Math.max(this.maxR * k, touch ? 22 : 8) / k;
    let best: number | null = null;
    let bestD = Infinity;
    this.tree.visit((node, x0, y0, x1, y1) => {
      if (x0 > wx + reach || x1 < wx - reach || y0 > wy + reach || y1 < wy - reach) return true;
      if (!("length" in node)) {
        for (let leaf: typeof node | undefined = node; leaf; leaf = leaf.next) {
          const i = leaf.data;
          const d = Math.hypot(scene.x[i]! - wx, scene.y[i]! - wy);
          const limit = Math.max(scene.r[i]! * k, touch ? 22 : 8) / k;
          if (d > limit) continue;
          if (d < bestD || (d === bestD && best !== null && i < best)) {
            best = i;
            bestD = d;
          }
        }
      }
      return false;
    });
    return best;
  }
}
