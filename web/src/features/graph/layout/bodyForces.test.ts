import { describe, expect, it } from "vitest";
import { forceCollide, forceManyBody, type SimulationNodeDatum } from "d3-force";
import { quadtree, type QuadtreeInternalNode } from "d3-quadtree";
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

  it.each<[string, number[], number[]]>([
    ["a few points, two of them coincident", [0, 10, 10, 3.5, 7.25], [0, 10, 10, 9, 1]],
    ["one point", [-3.5], [2.25]],
    // On a grid, points fall on the quadrant lines: which side owns the line matters.
    ["a grid with points on the quadrant lines", Array.from({ length: 81 }, (_, i) => (i % 9) - 4), Array.from({ length: 81 }, (_, i) => Math.floor(i / 9) - 4)],
    ["points left out for a NaN coordinate", [NaN, 4, 1, 4, NaN], [1, NaN, -7, 2, NaN]],
    ["a wide spread below zero", [-5000.5, 0.001, 0.002, 1e6, -1e-9], [-1, 3, 3.0000001, -2e5, 1e-9]],
  ])("builds d3-quadtree's tree for %s", (_, xs, ys) => {
    expectSameTree(Float64Array.from(xs), Float64Array.from(ys));
  });

  it("builds d3-quadtree's tree for a seeded cloud", () => {
    const seed = Date.now() >>> 0;
    console.log(`quadtree cloud seed ${seed}`);
    const next = seededRandom(seed);
    const n = 2000;
    const xs = new Float64Array(n);
    const ys = new Float64Array(n);
    for (let i = 0; i < n; i++) {
      // Clumps, repeats and a few far points: deep splits and long chains.
      const spread = i % 50 === 0 ? 1e5 : i % 7 === 0 ? 0.01 : 300;
      xs[i] = i % 11 === 3 && i > 0 ? xs[i - 1]! : (next() - 0.5) * spread;
      ys[i] = i % 11 === 3 && i > 0 ? ys[i - 1]! : (next() - 0.5) * spread;
    }
    expectSameTree(xs, ys);
  });

  it("reuses its arrays for a smaller tree", () => {
    const tree = new FlatTree();
    tree.build(Float64Array.from([0, 1, 2, 3]), Float64Array.from([0, 1, 2, 3]), 4);
    tree.build(Float64Array.from([5, 5, 0, 0]), Float64Array.from([5, 5, 0, 0]), 2);
    expect(tree.size).toBe(1);
    expect(tree.leaf[0]).toBe(1);
    expect([...tree.next.subarray(0, 2)]).toEqual([-1, 0]);
  });
});

/** The flat tree holds d3's quads in d3's visiting order, with d3's bounds and coincident chains. */
function expectSameTree(xs: Float64Array, ys: Float64Array): void {
  const ids = Array.from(xs, (_, i) => i);
  const tree = quadtree<number>(
    ids,
    (i) => xs[i]!,
    (i) => ys[i]!,
  );
  const flat = new FlatTree().build(xs, ys, xs.length);
  const seen: string[] = [];
  const chains: string[] = [];
  tree.visit((node, x0, y0, x1, y1) => {
    if (Array.isArray(node)) {
      const inner = node as QuadtreeInternalNode<number>;
      const kids = ([0, 1, 2, 3] as const).map((k) => (inner[k] ? "q" : "-")).join("");
      seen.push(`${x0},${y0},${x1},${y1},-1,${kids}`);
    } else {
      seen.push(`${x0},${y0},${x1},${y1},${node.data},----`);
      const chain: number[] = [];
      for (let p: typeof node | undefined = node; p; p = p.next) chain.push(p.data);
      chains.push(chain.join(">"));
    }
  });
  const copied: string[] = [];
  const flatChains: string[] = [];
  for (let q = 0; q < flat.size; q++) {
    const d = flat.leaf[q]!;
    const kids = d >= 0 ? "----" : [0, 1, 2, 3].map((k) => (flat.child[4 * q + k]! >= 0 ? "q" : "-")).join("");
    copied.push(`${flat.x0[q]},${flat.y0[q]},${flat.x1[q]},${flat.y1[q]},${d},${kids}`);
    if (d < 0) continue;
    const chain: number[] = [];
    for (let p = d; p >= 0; p = flat.next[p]!) chain.push(p);
    flatChains.push(chain.join(">"));
  }
  expect(copied).toEqual(seen);
  expect(flatChains).toEqual(chains);
  // Every child slot points at a later quad: children come after parents.
  for (let q = 0; q < flat.size; q++) for (let k = 0; k < 4; k++) if (flat.child[4 * q + k]! >= 0) expect(flat.child[4 * q + k]).toBeGreaterThan(q);
}
