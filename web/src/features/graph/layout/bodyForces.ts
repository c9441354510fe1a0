// The many-body and collision forces of d3-force, reworked for thousands of
// nodes: the quadtree is built straight into typed arrays every tick (the
// same tree d3-quadtree builds) and walked from a reused stack. The
// arithmetic, the visiting order and the random draws are d3's own, so the
// velocities come out the same to the bit (the tests compare them with d3's
// forces); d3's tree allocates a node per quad and its visit a record for
// every quad it looks at, which made these two forces most of a tick.
import type { SimulationNodeDatum } from "d3-force";
import { FlatTree } from "./flatTree";

export interface BodyForce<N extends SimulationNodeDatum> {
  (alpha: number): void;
  initialize: (nodes: N[], random: () => number) => void;
}

const jiggle = (random: () => number): number => (random() - 0.5) * 1e-6;

/** Positions (or positions plus velocities) of the nodes, indexed by node index. */
class Points {
  x = new Float64Array(0);
  y = new Float64Array(0);
  private count = 0;

  fill<N extends SimulationNodeDatum>(nodes: N[], withVelocity: boolean): void {
    const n = nodes.length;
    if (this.x.length < n) {
      this.x = new Float64Array(n);
      this.y = new Float64Array(n);
    }
    for (let i = 0; i < n; i++) {
      const node = nodes[i]!;
      this.x[i] = withVelocity ? node.x! + node.vx! : node.x!;
      this.y[i] = withVelocity ? node.y! + node.vy! : node.y!;
    }
    this.count = n;
  }

  /** The quadtree over the points, the one d3's forces build. */
  tree(tree: FlatTree): FlatTree {
    return tree.build(this.x, this.y, this.count);
  }
}

/** d3's `forceManyBody` with a constant strength. */
export function manyBodyForce<N extends SimulationNodeDatum>(options: { strength: number; theta: number; distanceMax: number }): BodyForce<N> {
  const theta2 = options.theta * options.theta;
  const distanceMin2 = 1;
  const distanceMax2 = options.distanceMax * options.distanceMax;
  let nodes: N[] = [];
  let random: () => number = Math.random;
  let strengths = new Float64Array(0);
  const points = new Points();
  const flat = new FlatTree();
  // Per quad, side by side for the walk: centre of charge x and y, charge,
  // and width² / theta² (d3's far-enough bound, worked out once a tick
  // instead of once a visit).
  let quads = new Float64Array(0);

  /** Each quad's charge and centre of charge, children before parents. */
  const accumulate = (t: FlatTree): void => {
    if (quads.length < 4 * t.size) quads = new Float64Array(4 * t.leaf.length);
    const { child, leaf, next, x0, x1 } = t;
    for (let q = t.size - 1; q >= 0; q--) {
      let strength = 0;
      const at = 4 * q;
      if (leaf[q]! < 0) {
        let weight = 0;
        let x = 0;
        let y = 0;
        for (let k = 0; k < 4; k++) {
          const c = 4 * child[at + k]!;
          let w: number;
          if (c >= 0 && (w = Math.abs(quads[c + 2]!))) {
            strength += quads[c + 2]!;
            weight += w;
            x += w * quads[c]!;
            y += w * quads[c + 1]!;
          }
        }
        quads[at] = x / weight;
        quads[at + 1] = y / weight;
      } else {
        let d = leaf[q]!;
        quads[at] = points.x[d]!;
        quads[at + 1] = points.y[d]!;
        do strength += strengths[d]!;
        while ((d = next[d]!) >= 0);
      }
      quads[at + 2] = strength;
      const w = x1[q]! - x0[q]!;
      quads[at + 3] = (w * w) / theta2;
    }
  };

  const force = (alpha: number): void => {
    const n = nodes.length;
    points.fill(nodes, false);
    const t = points.tree(flat);
    if (t.size === 0) return;
    accumulate(t);
    const { child, leaf, next, stack } = t;
    const px = points.x;
    const py = points.y;
    for (let i = 0; i < n; i++) {
      const node = nodes[i]!;
      const nx = px[i]!;
      const ny = py[i]!;
      let vx = node.vx!;
      let vy = node.vy!;
      let sp = 0;
      stack[sp++] = 0;
      while (sp > 0) {
        const q = stack[--sp]!;
        const at = 4 * q;
        const v = quads[at + 2]!;
        if (!v) continue;
        let x = quads[at]! - nx;
        let y = quads[at + 1]! - ny;
        let l = x * x + y * y;
        // Far enough: the quad acts as one body.
        if (quads[at + 3]! < l) {
          if (l < distanceMax2) {
            if (x === 0) {
              x = jiggle(random);
              l += x * x;
            }
            if (y === 0) {
              y = jiggle(random);
              l += y * y;
            }
            if (l < distanceMin2) l = Math.sqrt(distanceMin2 * l);
            vx += (x * v * alpha) / l;
            vy += (y * v * alpha) / l;
          }
          continue;
        }
        let d = leaf[q]!;
        if (d < 0) {
          for (let k = 3; k >= 0; k--) {
            const c = child[at + k]!;
            if (c >= 0) stack[sp++] = c;
          }
          continue;
        }
        if (l >= distanceMax2) continue;
        if (d !== i || next[d]! >= 0) {
          if (x === 0) {
              x = jiggle(random);
              l += x * x;
            }
          if (y === 0) {
              y = jiggle(random);
              l += y * y;
            }
          if (l < distanceMin2) l = Math.sqrt(distanceMin2 * l);
        }
        do
          if (d !== i) {
            const w = (strengths[d]! * alpha) / l;
            vx += x * w;
            vy += y * w;
          }
        while ((d = next[d]!) >= 0);
      }
      node.vx = vx;
      node.vy = vy;
    }
  };

  return Object.assign(force, {
    initialize: (all: N[], source: () => number) => {
      nodes = all;
      random = source;
      strengths = new Float64Array(all.length).fill(options.strength);
    },
  });
}

/** d3's `forceCollide` with strength 1 and one iteration. */
export function collideForce<N extends SimulationNodeDatum>(radius: (node: N, i: number) => number): BodyForce<N> {
  let nodes: N[] = [];
  let random: () => number = Math.random;
  let radii = new Float64Array(0);
  const points = new Points();
  const flat = new FlatTree();
  let reach = new Float64Array(0);
  let px = new Float64Array(0);
  let py = new Float64Array(0);
  let vxs = new Float64Array(0);
  let vys = new Float64Array(0);

  /** Each quad's largest radius, children before parents; a leaf counts its first point only, as d3 does. */
  const prepare = (t: FlatTree): void => {
    if (reach.length < t.size) reach = new Float64Array(t.leaf.length);
    const { child, leaf } = t;
    for (let q = t.size - 1; q >= 0; q--) {
      const d = leaf[q]!;
      if (d >= 0) {
        reach[q] = radii[d]!;
        continue;
      }
      let r = 0;
      for (let k = 0; k < 4; k++) {
        const c = child[4 * q + k]!;
        if (c >= 0 && reach[c]! > r) r = reach[c]!;
      }
      reach[q] = r;
    }
  };

  const force = (): void => {
    const n = nodes.length;
    points.fill(nodes, true);
    const t = points.tree(flat);
    if (t.size === 0) return;
    prepare(t);
    if (vxs.length < n) {
      vxs = new Float64Array(n);
      vys = new Float64Array(n);
      px = new Float64Array(n);
      py = new Float64Array(n);
    }
    for (let i = 0; i < n; i++) {
      const node = nodes[i]!;
      px[i] = node.x!;
      py[i] = node.y!;
      vxs[i] = node.vx!;
      vys[i] = node.vy!;
    }
    const { child, leaf, x0, y0, x1, y1, stack } = t;
    for (let i = 0; i < n; i++) {
      const ri = radii[i]!;
      const ri2 = ri * ri;
      const xi = px[i]! + vxs[i]!;
      const yi = py[i]! + vys[i]!;
      let sp = 0;
      stack[sp++] = 0;
      while (sp > 0) {
        const q = stack[--sp]!;
        let rj = reach[q]!;
        let r = ri + rj;
        const d = leaf[q]!;
        if (d >= 0) {
          if (d > i) {
            let x = xi - px[d]! - vxs[d]!;
            let y = yi - py[d]! - vys[d]!;
            let l = x * x + y * y;
            if (l < r * r) {
              if (x === 0) {
              x = jiggle(random);
              l += x * x;
            }
              if (y === 0) {
              y = jiggle(random);
              l += y * y;
            }
              const root = Math.sqrt(l);
              l = (r - root) / root;
              x *= l;
              y *= l;
              rj *= rj;
              r = rj / (ri2 + rj);
              vxs[i] = vxs[i]! + x * r;
              vys[i] = vys[i]! + y * r;
              r = 1 - r;
              vxs[d] = vxs[d]! - x * r;
              vys[d] = vys[d]! - y * r;
            }
          }
          continue;
        }
        if (x0[q]! > xi + r || x1[q]! < xi - r || y0[q]! > yi + r || y1[q]! < yi - r) continue;
        for (let k = 3; k >= 0; k--) {
          const c = child[4 * q + k]!;
          if (c >= 0) stack[sp++] = c;
        }
      }
    }
    for (let i = 0; i < n; i++) {
      nodes[i]!.vx = vxs[i]!;
      nodes[i]!.vy = vys[i]!;
    }
  };

  return Object.assign(force, {
    initialize: (all: N[], source: () => number) => {
      nodes = all;
      random = source;
      radii = Float64Array.from(all, (node, i) => +radius(node, i));
    },
  });
}
