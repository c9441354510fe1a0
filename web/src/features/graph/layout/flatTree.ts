// A d3 quadtree copied into typed arrays, so the forces can walk it many
// thousand times a tick without allocating a visit record per quad.
import type { Quadtree, QuadtreeInternalNode, QuadtreeLeaf } from "d3-quadtree";

type Quad = QuadtreeInternalNode<number> | QuadtreeLeaf<number>;

/**
 * Quads in depth-first pre-order, so every child comes after its parent and
 * a walk from the last quad to the first sees children before parents.
 */
export class FlatTree {
  /** Quad count. */
  size = 0;
  /** Four child quads per quad, -1 where there is none. */
  child = new Int32Array(0);
  /** The first point of a leaf, -1 for an internal quad. */
  leaf = new Int32Array(0);
  /** Each point's next coincident point in its leaf, -1 at the end. */
  next = new Int32Array(0);
  x0 = new Float64Array(0);
  y0 = new Float64Array(0);
  x1 = new Float64Array(0);
  y1 = new Float64Array(0);
  /** Room for one walk: three pending quads per level, plus the root. */
  stack = new Int32Array(0);
  private readonly pending: Quad[] = [];
  private readonly meta: number[] = [];

  /** Copies a tree whose points are indices below `points`. */
  load(tree: Quadtree<number>, points: number): this {
    if (this.next.length < points) this.next = new Int32Array(points);
    this.next.fill(-1, 0, points);
    this.size = 0;
    const root = tree.root() as Quad | undefined;
    const extent = tree.extent();
    if (!root || !extent) return this;
    const [[ex0, ey0], [ex1, ey1]] = extent;
    // Quads still to copy, each with the child slot that will point at it,
    // its depth and its bounds (worked out from the parent's on the way down).
    const pending = this.pending;
    const meta = this.meta;
    pending.length = 0;
    meta.length = 0;
    pending.push(root);
    meta.push(-1, 0, ex0, ey0, ex1, ey1);
    let deepest = 0;
    while (pending.length > 0) {
      const quad = pending.pop()!;
      const m = meta.length - 6;
      const into = meta[m]!;
      const depth = meta[m + 1]!;
      const x0 = meta[m + 2]!;
      const y0 = meta[m + 3]!;
      const x1 = meta[m + 4]!;
      const y1 = meta[m + 5]!;
      meta.length = m;
      const q = this.size++;
      this.reserve(this.size);
      if (into >= 0) this.child[into] = q;
      this.x0[q] = x0;
      this.y0[q] = y0;
      this.x1[q] = x1;
      this.y1[q] = y1;
      this.child.fill(-1, 4 * q, 4 * q + 4);
      if (depth > deepest) deepest = depth;
      if (Array.isArray(quad)) {
        this.leaf[q] = -1;
        // The same midpoints as d3's own visit, so the bounds match it to the bit.
        const xm = (x0 + x1) / 2;
        const ym = (y0 + y1) / 2;
        // Pushed last to first, so the first child is copied first.
        for (let k = 3; k >= 0; k--) {
          const kid = (quad as QuadtreeInternalNode<number>)[k];
          if (!kid) continue;
          pending.push(kid);
          meta.push(4 * q + k, depth + 1, k & 1 ? xm : x0, k & 2 ? ym : y0, k & 1 ? x1 : xm, k & 2 ? y1 : ym);
        }
      } else {
        let point: QuadtreeLeaf<number> = quad as QuadtreeLeaf<number>;
        this.leaf[q] = point.data;
        while (point.next) {
          this.next[point.data] = point.next.data;
          point = point.next;
        }
      }
    }
    if (this.stack.length < 3 * deepest + 4) this.stack = new Int32Array(2 * (3 * deepest + 4));
    return this;
  }

  private reserve(size: number): void {
    if (this.leaf.length >= size) return;
    const cap = Math.max(64, 2 * size);
    const grow = <A extends Int32Array | Float64Array>(a: A, per = 1): A => {
      const b = new (a.constructor as new (n: number) => A)(cap * per);
      b.set(a);
      return b;
    };
    this.child = grow(this.child, 4);
    this.leaf = grow(this.leaf);
    this.x0 = grow(this.x0);
    this.y0 = grow(this.y0);
    this.x1 = grow(this.x1);
    this.y1 = grow(this.y1);
  }
}
