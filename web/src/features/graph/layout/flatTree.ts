// A point quadtree in typed arrays, built exactly as d3-quadtree builds one
// from the same points (same extent, same splits, same coincident chains),
// so the forces can rebuild it every tick and walk it many thousand times
// without allocating a node or a visit record.

/** A child slot: no child, or (below this) a leaf whose first point is -(slot + 2). */
const EMPTY = -1;
const leafSlot = (point: number): number => -point - 2;
const leafPoint = (slot: number): number => -slot - 2;

/**
 * Quads in depth-first pre-order (d3's visiting order), so every child comes
 * after its parent and a walk from the last quad to the first sees children
 * before parents.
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

  // The tree as it is built: internal nodes in creation order, four slots each.
  private kids = new Int32Array(0);
  private internal = 0;
  // The pre-order copy's pending work: slot code, parent slot, depth, bounds.
  private pendCode = new Int32Array(0);
  private pendInto = new Int32Array(0);
  private pendDepth = new Int32Array(0);
  private pendBox = new Float64Array(0);

  /** Builds the tree of points 0…n−1 at (xs[i], ys[i]); points with a NaN coordinate are left out. */
  build(xs: Float64Array, ys: Float64Array, n: number): this {
    if (this.next.length < n) this.next = new Int32Array(n);
    this.next.fill(-1, 0, n);
    this.size = 0;
    this.internal = 0;
    let ex0 = Infinity;
    let ey0 = Infinity;
    let ex1 = -Infinity;
    let ey1 = -Infinity;
    for (let i = 0; i < n; i++) {
      const x = xs[i]!;
      const y = ys[i]!;
      if (Number.isNaN(x) || Number.isNaN(y)) continue;
      if (x < ex0) ex0 = x;
      if (x > ex1) ex1 = x;
      if (y < ey0) ey0 = y;
      if (y > ey1) ey1 = y;
    }
    if (ex0 > ex1 || ey0 > ey1) return this;
    // d3's cover of the smallest and then the largest corner: a unit square
    // on integers, doubled until it holds the far corner.
    let bx0 = Math.floor(ex0);
    let by0 = Math.floor(ey0);
    let bx1 = bx0 + 1;
    let by1 = by0 + 1;
    let z = bx1 - bx0 || 1;
    while (bx0 > ex1 || ex1 >= bx1 || by0 > ey1 || ey1 >= by1) {
      const i = (Number(ey1 < by0) << 1) | Number(ex1 < bx0);
      z *= 2;
      if (i & 1) bx0 = bx1 - z;
      else bx1 = bx0 + z;
      if (i & 2) by0 = by1 - z;
      else by1 = by0 + z;
    }
    let root = EMPTY;
    for (let d = 0; d < n; d++) {
      const x = xs[d]!;
      const y = ys[d]!;
      if (Number.isNaN(x) || Number.isNaN(y)) continue;
      if (root === EMPTY) {
        root = leafSlot(d);
        continue;
      }
      let x0 = bx0;
      let y0 = by0;
      let x1 = bx1;
      let y1 = by1;
      let node = root;
      // The slot that holds `node`: -1 for the root.
      let slot = -1;
      const kids = this.kids;
      while (node >= 0) {
        const xm = (x0 + x1) / 2;
        const ym = (y0 + y1) / 2;
        const right = x >= xm;
        const bottom = y >= ym;
        if (right) x0 = xm;
        else x1 = xm;
        if (bottom) y0 = ym;
        else y1 = ym;
        slot = 4 * node + ((bottom ? 2 : 0) | (right ? 1 : 0));
        node = kids[slot]!;
      }
      if (node === EMPTY) {
        kids[slot] = leafSlot(d);
        continue;
      }
      const p = leafPoint(node);
      const xp = xs[p]!;
      const yp = ys[p]!;
      if (x === xp && y === yp) {
        // The newer point heads the chain, as in d3.
        this.next[d] = p;
        if (slot < 0) root = leafSlot(d);
        else kids[slot] = leafSlot(d);
        continue;
      }
      // Split until the old and the new point fall in different quadrants.
      let i: number;
      let j: number;
      let q: number;
      do {
        q = this.newInternal();
        if (slot < 0) root = q;
        else this.kids[slot] = q;
        const xm = (x0 + x1) / 2;
        const ym = (y0 + y1) / 2;
        const right = x >= xm;
        const bottom = y >= ym;
        if (right) x0 = xm;
        else x1 = xm;
        if (bottom) y0 = ym;
        else y1 = ym;
        i = (bottom ? 2 : 0) | (right ? 1 : 0);
        j = (yp >= ym ? 2 : 0) | (xp >= xm ? 1 : 0);
        slot = 4 * q + i;
      } while (i === j);
      this.kids[4 * q + j] = node;
      this.kids[slot] = leafSlot(d);
    }
    this.flatten(root, bx0, by0, bx1, by1);
    return this;
  }

  private newInternal(): number {
    const q = this.internal++;
    if (this.kids.length < 4 * this.internal) {
      const grown = new Int32Array(Math.max(256, 8 * this.internal));
      grown.set(this.kids);
      this.kids = grown;
    }
    // Four stores: a fill call per quad costs more than the stores themselves.
    const at = 4 * q;
    this.kids[at] = EMPTY;
    this.kids[at + 1] = EMPTY;
    this.kids[at + 2] = EMPTY;
    this.kids[at + 3] = EMPTY;
    return q;
  }

  /** Lays the built tree out in pre-order, with each quad's bounds worked out as d3's visit does. */
  private flatten(root: number, rx0: number, ry0: number, rx1: number, ry1: number): void {
    // Leaves plus internal nodes.
    this.reserve(this.internal * 4 + 1);
    // The pending list never holds more than three quads per level plus one.
    while (this.pendCode.length < 3 * this.internal + 4) this.growPending();
    const { kids, child, leaf, x0: qx0, y0: qy0, x1: qx1, y1: qy1, pendCode, pendInto, pendDepth, pendBox } = this;
    pendCode[0] = root;
    pendInto[0] = -1;
    pendDepth[0] = 0;
    pendBox[0] = rx0;
    pendBox[1] = ry0;
    pendBox[2] = rx1;
    pendBox[3] = ry1;
    let sp = 1;
    let size = 0;
    let deepest = 0;
    while (sp > 0) {
      sp--;
      const code = pendCode[sp]!;
      const into = pendInto[sp]!;
      const depth = pendDepth[sp]!;
      const b = 4 * sp;
      const x0 = pendBox[b]!;
      const y0 = pendBox[b + 1]!;
      const x1 = pendBox[b + 2]!;
      const y1 = pendBox[b + 3]!;
      const q = size++;
      if (into >= 0) child[into] = q;
      qx0[q] = x0;
      qy0[q] = y0;
      qx1[q] = x1;
      qy1[q] = y1;
      const at = 4 * q;
      child[at] = -1;
      child[at + 1] = -1;
      child[at + 2] = -1;
      child[at + 3] = -1;
      if (depth > deepest) deepest = depth;
      if (code < 0) {
        leaf[q] = leafPoint(code);
        continue;
      }
      leaf[q] = -1;
      const xm = (x0 + x1) / 2;
      const ym = (y0 + y1) / 2;
      // Pushed last to first, so the first child is laid out first.
      for (let k = 3; k >= 0; k--) {
        const kid = kids[4 * code + k]!;
        if (kid === EMPTY) continue;
        pendCode[sp] = kid;
        pendInto[sp] = at + k;
        pendDepth[sp] = depth + 1;
        const c = 4 * sp;
        pendBox[c] = k & 1 ? xm : x0;
        pendBox[c + 1] = k & 2 ? ym : y0;
        pendBox[c + 2] = k & 1 ? x1 : xm;
        pendBox[c + 3] = k & 2 ? y1 : ym;
        sp++;
      }
    }
    this.size = size;
    if (this.stack.length < 3 * deepest + 4) this.stack = new Int32Array(2 * (3 * deepest + 4));
  }

  private growPending(): void {
    const cap = Math.max(64, 2 * this.pendCode.length);
    const grow = <A extends Int32Array | Float64Array>(a: A, per = 1): A => {
      const b = new (a.constructor as new (n: number) => A)(cap * per);
      b.set(a);
      return b;
    };
    this.pendCode = grow(this.pendCode);
    this.pendInto = grow(this.pendInto);
    this.pendDepth = grow(this.pendDepth);
    this.pendBox = grow(this.pendBox, 4);
  }

  private reserve(size: number): void {
    if (this.leaf.length >= size) return;
    const cap = Math.max(64, 2 * size);
    this.child = new Int32Array(cap * 4);
    this.leaf = new Int32Array(cap);
    this.x0 = new Float64Array(cap);
    this.y0 = new Float64Array(cap);
    this.x1 = new Float64Array(cap);
    this.y1 = new Float64Array(cap);
  }
}
