// The network view's force-directed layout, run in slices so drags and
// stops get through between them.
import { forceLink, forceSimulation, forceX, forceY, type Simulation, type SimulationNodeDatum } from "d3-force";
import { collideForce, manyBodyForce } from "./bodyForces";
import { seededRandom } from "./random";
import { nanArrays, type ForceJob } from "./jobs";

export const LINK_DISTANCE = 40;
export const ALPHA_MIN = 0.001;
export const WARM_ALPHA = 0.3;
const SLICE_MS = 16;
const SLICE_TICKS = 64;
const SPIRAL = 12;
const GOLDEN = Math.PI * (3 - Math.sqrt(5));

export function tickBudget(n: number): number {
  return Math.round(Math.max(120, Math.min(300, (300 * 1500) / Math.max(1, n))));
}

interface Body extends SimulationNodeDatum {
  i: number;
}

/** Places job nodes: seeds first, their unplaced neighbours near them, the rest in spirals per colour group. */
export function startPositions(job: ForceJob, random: () => number): { xs: Float64Array; ys: Float64Array; seeded: boolean } {
  const n = job.nodes.length;
  const xs = new Float64Array(n).fill(NaN);
  const ys = new Float64Array(n).fill(NaN);
  const local = new Map<number, number>();
  job.nodes.forEach((m, j) => local.set(m, j));
  let seededCount = 0;
  let cx = 0;
  let cy = 0;
  for (let j = 0; j < n; j++) {
    const m = job.nodes[j]!;
    const sx = job.seedX?.[m];
    const sy = job.seedY?.[m];
    if (sx !== undefined && sy !== undefined && Number.isFinite(sx) && Number.isFinite(sy)) {
      xs[j] = sx;
      ys[j] = sy;
      cx += sx;
      cy += sy;
      seededCount++;
    }
  }
  if (seededCount > 0) {
    cx /= seededCount;
    cy /= seededCount;
  }
  if (seededCount > 0 && seededCount < n) {
    const adj: number[][] = Array.from({ length: n }, () => []);
    for (let e = 0; e + 1 < job.edges.length; e += 2) {
      const a = local.get(job.edges[e]!);
      const b = local.get(job.edges[e + 1]!);
      if (a === undefined || b === undefined) continue;
      adj[a]!.push(b);
      adj[b]!.push(a);
    }
    for (let pass = 0; pass < 3; pass++) {
      for (let j = 0; j < n; j++) {
        if (!Number.isNaN(xs[j]!)) continue;
        const near = adj[j]!.find((k) => !Number.isNaN(xs[k]!));
        if (near === undefined) continue;
        const angle = random() * 2 * Math.PI;
        xs[j] = xs[near]! + (LINK_DISTANCE / 2) * Math.cos(angle);
        ys[j] = ys[near]! + (LINK_DISTANCE / 2) * Math.sin(angle);
      }
    }
  }
  const groups = new Map<number, number[]>();
  for (let j = 0; j < n; j++) {
    if (!Number.isNaN(xs[j]!)) continue;
    const g = job.group[j] ?? -1;
    const list = groups.get(g) ?? [];
    list.push(j);
    groups.set(g, list);
  }
  const ordered = [...groups.entries()].sort(
    (a, b) => b[1].length - a[1].length || (a[0] === -1 ? 1 : 0) - (b[0] === -1 ? 1 : 0) || a[0] - b[0],
  );
  const largest = ordered[0]?.[1].length ?? 0;
  const spacing = SPIRAL * Math.sqrt(largest) * 1.2 + SPIRAL;
  ordered.forEach(([, members], k) => {
    const gx = cx + (k === 0 ? 0 : spacing * Math.sqrt(k + 0.5) * Math.cos(k * GOLDEN));
    const gy = cy + (k === 0 ? 0 : spacing * Math.sqrt(k + 0.5) * Math.sin(k * GOLDEN));
    members.sort((a, b) => job.sort[a]! - job.sort[b]!);
    members.forEach((j, i) => {
      const d = SPIRAL * Math.sqrt(i + 0.5);
      xs[j] = gx + d * Math.cos(i * GOLDEN);
      ys[j] = gy + d * Math.sin(i * GOLDEN);
    });
  });
  return { xs, ys, seeded: seededCount > 0 };
}

export class ForceSession {
  private readonly sim: Simulation<Body, undefined>;
  private readonly bodies: Body[];
  private a0: number;
  ticks = 0;
  stopped = false;
  largestSlice = 0;

  constructor(readonly job: ForceJob) {
    const random = seededRandom(job.random);
    const { xs, ys, seeded } = startPositions(job, random);
    // Every field the simulation writes is there from the start, velocities
    // as NaN (which d3 sets to 0): the bodies keep one shape and store
    // velocities as doubles from the first tick, instead of each being
    // migrated on the first ticks.
    this.bodies = Array.from(job.nodes, (m, j) => ({ i: m, index: j, x: xs[j]!, y: ys[j]!, vx: NaN, vy: NaN }));
    const local = new Map<number, number>();
    job.nodes.forEach((m, j) => local.set(m, j));
    const links: { source: number; target: number }[] = [];
    for (let e = 0; e + 1 < job.edges.length; e += 2) {
      const a = local.get(job.edges[e]!);
      const b = local.get(job.edges[e + 1]!);
      if (a !== undefined && b !== undefined && a !== b) links.push({ source: a, target: b });
    }
    const T = tickBudget(job.nodes.length);
    const collide = collideForce<Body>((d) => (job.radius[local.get(d.i)!] ?? 4) + 2);
    const everyOther = Object.assign((alpha: number) => {
      if (this.ticks % 2 === 0) collide(alpha);
    }, { initialize: (nodes: Body[], rnd: () => number) => collide.initialize(nodes, rnd) });
    this.a0 = seeded ? WARM_ALPHA : 1;
    this.sim = forceSimulation<Body>()
      .stop()
      .randomSource(random)
      .nodes(this.bodies)
      .alpha(this.a0)
      .alphaMin(ALPHA_MIN)
      .alphaDecay(1 - Math.pow(ALPHA_MIN, 1 / T))
      .force("link", forceLink<Body, { source: number; target: number }>(links).distance(LINK_DISTANCE))
      .force("charge", manyBodyForce<Body>({ strength: -60, theta: 0.9, distanceMax: 800 }))
      .force("x", forceX<Body>(0).strength(0.03))
      .force("y", forceY<Body>(0).strength(0.03))
      .force("collide", everyOther);
  }

  get settled(): boolean {
    return this.sim.alpha() < ALPHA_MIN * (1 + 1e-9) && this.sim.alphaTarget() < ALPHA_MIN;
  }

  get progress(): number {
    const alpha = this.sim.alpha();
    if (alpha <= ALPHA_MIN * (1 + 1e-9)) return 1;
    const p = Math.log(alpha / this.a0) / Math.log(ALPHA_MIN / this.a0);
    return Math.min(1, Math.max(0, p));
  }

  /** Runs ticks two at a time until settled, 64 ticks or 16 ms. */
  slice(now: () => number = () => performance.now()): void {
    const start = now();
    let run = 0;
    while (!this.settled && run < SLICE_TICKS) {
      this.sim.tick();
      this.ticks++;
      if (!this.settled) {
        this.sim.tick();
        this.ticks++;
      }
      run += 2;
      if (now() - start >= SLICE_MS) break;
    }
    this.largestSlice = Math.max(this.largestSlice, now() - start);
  }

  drag(node: number, to: { x: number; y: number } | null): void {
    const body = this.bodies.find((b) => b.i === node);
    if (!body) return;
    if (to) {
      body.fx = to.x;
      body.fy = to.y;
      this.sim.alphaTarget(WARM_ALPHA);
      if (this.sim.alpha() < WARM_ALPHA) this.sim.alpha(WARM_ALPHA);
      this.a0 = WARM_ALPHA;
    } else {
      body.fx = null;
      body.fy = null;
      this.sim.alphaTarget(0);
    }
  }

  positions(): { x: Float32Array; y: Float32Array } {
    const out = nanArrays(this.job.count);
    for (const b of this.bodies) {
      out.x[b.i] = b.x!;
      out.y[b.i] = b.y!;
    }
    return out;
  }
}

/** Runs a force job to the end in one go (tests, benchmarks). */
export function forceLayout(job: ForceJob): { x: Float32Array; y: Float32Array; ticks: number } {
  const s = new ForceSession(job);
  while (!s.settled) s.slice(() => 0);
  return { ...s.positions(), ticks: s.ticks };
}
