import { describe, expect, it } from "vitest";
import { forceCollide, forceManyBody, type SimulationNodeDatum } from "d3-force";
import { quadtree } from "d3-quadtree";
import { collideForce, manyBodyForce, type BodyForce } from "./bodyForces";
import { FlatTree } from "./flatTree";
import { seededRandom } from "./random";

interface Point extends SimulationNodeDatum {
  index: number;
  x: number;
  y: number;
  vx: number;
  vy: number;
}

/**
 * A cloud that exercises every branch: a dense core, exact duplicates (the
 * coincident-point chains and their random nudges), points far beyond the
 * charge's reach, and one point on the origin.
 */
function cloud(n: number): Point[] {
  const next = seededRandom(7);
  const points: Point[] = [];
  for (let i = 0; i < n; i++) {
    const far = i % 37 === 0 ? 3000 : 1;
    let x = (next() - 0.5) * 400 * far;
    let y = (next() - 0.5) * 400 * far;
    if (i % 23 === 5 && i > 0) [x, y] = [points[i - 1]!.x, points[i - 1]!.y];
    if (i === 11) [x, y] = [0, 0];
    points.push({ index: i, x, y, vx: (next() - 0.5) * 4, vy: (next() - 0.5) * 4 });
  }
  return points;
}

type Make = () => { ours: BodyForce<Point>; theirs: BodyForce<Point> };
const radius = (p: Point): number => 4 + (p.index % 9);

describe("the many-body and collision forces", () => {
  it.each<[string, Make]>([
    [
      "many-body",
      () => ({
        ours: manyBodyForce<Point>({ strength: -60, theta: 0.9, distanceMax: 800 }),
        theirs: forceManyBody<Point>().strength(-60).theta(0.9).distanceMax(800) as unknown as BodyForce<Point>,
      }),
    ],
    ["collision", () => ({ ours: collideForce<Point>(radius), theirs: forceCollide<Point>(radius) as unknown as BodyForce<Point> })],
  ])("%s gives d3's velocities to the bit, tick after tick", (_, make) => {
    const { ours, theirs } = make();
    const a = cloud(600);
    const b = cloud(600);
    const randomA = seededRandom(1);
    const randomB = seededRandom(1);
    theirs.initialize(a, randomA);
    ours.initialize(b, randomB);
    for (let tick = 0; tick < 8; tick++) {
      const alpha = 1 - tick / 10;
      theirs(alpha);
      ours(alpha);
      const differ = a.findIndex((p, i) => !Object.is(p.vx, b[i]!.vx) || !Object.is(p.vy, b[i]!.vy));
      expect(differ, `first point that differs at tick ${tick}`).toBe(-1);
      for (const p of [...a, ...b]) {
        p.x += p.vx *= 0.6;
        p.y += p.vy *= 0.6;
      }
    }
    // The same random draws, in the same order.
    expect(randomB()).toBe(randomA());
  });

  it("leaves an empty set of nodes alone", () => {
    const force = manyBodyForce<Point>({ strength: -60, theta: 0.9, distanceMax: 800 });
    force.initialize([], seededRandom(1));
    expect(() => force(1)).not.toThrow();
  });

  it("copies the quadtree with d3's bounds and coincident chains", () => {
    const xs = [0, 10, 10, 3.5, 7.25];
    const ys = [0, 10, 10, 9, 1];
    const tree = quadtree<number>(
      xs.map((_, i) => i),
      (i) => xs[i]!,
      (i) => ys[i]!,
    );
    const flat = new FlatTree().load(tree, xs.length);
    const seen: string[] = [];
    tree.visit((node, x0, y0, x1, y1) => void seen.push(`${x0},${y0},${x1},${y1},${"length" in node ? -1 : node.data}`));
    const copied = Array.from({ length: flat.size }, (_, q) => `${flat.x0[q]},${flat.y0[q]},${flat.x1[q]},${flat.y1[q]},${flat.leaf[q]}`);
    expect(copied).toEqual(seen);
    // Points 1 and 2 share a leaf: the later one heads the chain.
    expect(flat.next[2]).toBe(1);
    expect(flat.next[1]).toBe(-1);
  });
});
