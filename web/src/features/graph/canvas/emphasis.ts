// What a hovered or focused node keeps at full strength while the rest of
// the graph is dimmed.
import type { GraphScene } from "./scene";

type Shape = Pick<GraphScene, "count" | "x" | "y" | "visible" | "regions">;

/** The smallest folder region whose circle holds the node, or null. */
export function regionAround(scene: Shape, node: number): number | null {
  const x = scene.x[node]!;
  const y = scene.y[node]!;
  let best: number | null = null;
  scene.regions.forEach((reg, i) => {
    if (Math.hypot(x - reg.x, y - reg.y) > reg.r) return;
    if (best === null || reg.r < scene.regions[best]!.r) best = i;
  });
  return best;
}

/**
 * The node, its shown neighbours and, in the folders view, every shown node
 * inside the smallest region around it; empty when nothing is emphasised.
 */
export function emphasisOf(scene: Shape, node: number | null, neighbours: (i: number) => readonly number[]): Set<number> {
  const strong = new Set<number>();
  if (node === null) return strong;
  strong.add(node);
  for (const o of neighbours(node)) strong.add(o);
  const around = regionAround(scene, node);
  if (around === null) return strong;
  const reg = scene.regions[around]!;
  for (let i = 0; i < scene.count; i++) {
    if (scene.visible[i] && Math.hypot(scene.x[i]! - reg.x, scene.y[i]! - reg.y) <= reg.r) strong.add(i);
  }
  return strong;
}
