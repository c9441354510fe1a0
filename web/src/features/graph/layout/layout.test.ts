import { describe, expect, it, vi } from "vitest";
import { seededRandom } from "./random";
import { forceLayout, tickBudget } from "./force";
import { createLayoutHandler } from "./handler";
import { layersLayout, rowWidth, tarjan, ROW } from "./layers";
import { foldersLayout } from "./folders";
import { treeLayout } from "./treeLayout";
import { LayoutClient } from "./client";
import { Lru } from "./makeJobs";
import type { ForceJob, LayoutReply } from "./jobs";
import * as layers from "./layers";

// Called through, so the client tests can count the layouts the handler ran.
vi.mock("./layers", async (load) => {
  const real = await load<typeof import("./layers")>();
  return { ...real, layersLayout: vi.fn(real.layersLayout) };
});

function ringJob(n: number, extra: Partial<ForceJob> = {}): ForceJob {
  const edges: number[] = [];
  for (let i = 0; i < n; i++) edges.push(i, (i + 1) % n);
  return {
    count: n,
    nodes: Uint32Array.from({ length: n }, (_, i) => i),
    edges: Uint32Array.from(edges),
    radius: new Float32Array(n).fill(5),
    group: Int16Array.from({ length: n }, (_, i) => (i % 3) - 1),
    sort: Int32Array.from({ length: n }, (_, i) => i),
    seedX: null,
    seedY: null,
    random: 1,
    ...extra,
  };
}

describe("force layout", () => {
  it("draws from the seeded generator", () => {
    const next = seededRandom(1);
    expect([next(), next(), next()].map((v) => v * 2 ** 32)).toEqual([1015568748, 1586005467, 2165703038]);
  });

  it.each([
    [1000, 300],
    [1500, 300],
    [2000, 225],
    [3750, 120],
    [5000, 120],
  ])("gives %i nodes %i ticks", (n, ticks) => expect(tickBudget(n)).toBe(ticks));

  it("settles after its tick budget with the same positions on every run", () => {
    const a = forceLayout(ringJob(200));
    const b = forceLayout(ringJob(200));
    expect(a.ticks).toBe(300);
    expect(Array.from(a.x)).toEqual(Array.from(b.x));
    expect(a.x.every(Number.isFinite)).toBe(true);
  });

  it("starts warm from seeds and places unseeded neighbours near them", () => {
    const cold = forceLayout(ringJob(60));
    const seedX = cold.x.slice();
    const seedY = cold.y.slice();
    seedX[5] = NaN;
    seedY[5] = NaN;
    const warm = forceLayout(ringJob(60, { seedX, seedY }));
    expect(warm.ticks).toBeLessThan(cold.ticks);
    expect(Math.hypot(warm.x[5]! - warm.x[4]!, warm.y[5]! - warm.y[4]!)).toBeLessThan(80);
  });

  it("streams frames through the handler, transfers them and gives the same end as one run", async () => {
    const frames: LayoutReply[] = [];
    const transfers: Transferable[][] = [];
    let settle!: () => void;
    const done = new Promise<void>((r) => (settle = r));
    const handle = createLayoutHandler(
      (m, t) => {
        frames.push(m);
        transfers.push(t);
        if (m.type === "frame" && m.settled) settle();
      },
      (run) => void setTimeout(run, 0),
    );
    handle({ id: 1, type: "force", job: ringJob(300) });
    await done;
    const last = frames[frames.length - 1]!;
    expect(last.type === "frame" && last.progress).toBe(1);
    expect(frames.every((f) => f.type === "frame" && f.ticks <= 300)).toBe(true);
    expect(transfers[0]!.length).toBe(2);
    const whole = forceLayout(ringJob(300));
    expect(last.type === "frame" && Array.from(last.x)).toEqual(Array.from(whole.x));
  });

  it("reheats on drag and ignores a stopped session", async () => {
    const replies: LayoutReply[] = [];
    const queue: (() => void)[] = [];
    const handle = createLayoutHandler((m) => replies.push(m), (run) => queue.push(run));
    handle({ id: 7, type: "force", job: ringJob(20) });
    while (queue.length) queue.shift()!();
    const settledAt = replies.length;
    handle({ id: 7, type: "drag", node: 3, to: { x: 500, y: 500 } });
    queue.shift()!();
    const frame = replies[settledAt]!;
    expect(frame.type === "frame" && frame.settled).toBe(false);
    expect(frame.type === "frame" && frame.x[3]).toBe(500);
    handle({ id: 7, type: "stop" });
    while (queue.length) queue.shift()!();
    handle({ id: 7, type: "drag", node: 3, to: null });
    expect(queue.length).toBe(0);
    expect(replies.length).toBe(settledAt + 1);
  });
});

describe("layers", () => {
  it("puts a 1,000-node cycle in one layer, in rows of 64", () => {
    const n = 1000;
    const edges: number[] = [];
    for (let i = 0; i < n; i++) edges.push(i, (i + 1) % n);
    const { x, y } = layersLayout({ count: n, nodes: Uint32Array.from({ length: n }, (_, i) => i), edges: Uint32Array.from(edges), sort: Int32Array.from({ length: n }, (_, i) => i) });
    expect(rowWidth(n)).toBe(64);
    const rows = new Map<number, number>();
    for (let i = 0; i < n; i++) rows.set(y[i]!, (rows.get(y[i]!) ?? 0) + 1);
    expect(rows.size).toBe(Math.ceil(n / 64));
    expect([...rows.values()].slice(0, -1).every((c) => c === 64)).toBe(true);
    expect(Math.max(...rows.keys())).toBe((rows.size - 1) * ROW);
    expect(x[0]).toBe(-31.5 * 32);
  });

  it("finds components of a 100k-node chain without recursion", () => {
    const n = 100_000;
    const start = Int32Array.from({ length: n + 1 }, (_, i) => Math.min(i, n - 1));
    const adj = Int32Array.from({ length: n - 1 }, (_, i) => i + 1);
    const { comp, count } = tarjan(n, start, adj);
    expect(count).toBe(n);
    // Reverse topological order: the chain's end comes out first.
    expect(comp[n - 1]).toBe(0);
    expect(comp[0]).toBe(n - 1);
  });

  it("stacks a chain in layers and puts loose nodes last", () => {
    const { x, y } = layersLayout({ count: 4, nodes: Uint32Array.of(0, 1, 2, 3), edges: Uint32Array.of(0, 1, 1, 2), sort: Int32Array.of(0, 1, 2, 3) });
    expect(Array.from(y)).toEqual([0, 104, 208, 312]);
    expect(x[3]).toBe(0);
  });
});

describe("folders and trees", () => {
  it("packs a node of an unknown folder at the top level", () => {
    const out = foldersLayout({
      count: 3,
      nodes: Uint32Array.of(0, 1, 2),
      folder: ["f", "f", "missing"],
      folders: [{ id: "f", parentId: null }],
      radius: new Float32Array([6, 6, 6]),
      sort: Int32Array.of(0, 1, 2),
    });
    expect(out.regions).toHaveLength(1);
    const r = out.regions[0]!;
    expect(r.depth).toBe(0);
    expect(Math.hypot(out.x[2]! - r.x, out.y[2]! - r.y)).toBeGreaterThan(r.r);
    expect(Math.hypot(out.x[0]! - r.x, out.y[0]! - r.y)).toBeLessThan(r.r);
    expect(foldersLayout({ count: 1, nodes: new Uint32Array(0), folder: [], folders: [], radius: new Float32Array(0), sort: new Int32Array(0) }).regions).toEqual([]);
  });

  it("gives folders without notes no room", () => {
    const job = (folders: { id: string; parentId: string | null }[]) =>
      foldersLayout({
        count: 3,
        nodes: Uint32Array.of(0, 1, 2),
        folder: ["f", "f", "g"],
        folders,
        radius: new Float32Array([6, 5, 4]),
        sort: Int32Array.of(0, 1, 2),
      });
    const plain = job([{ id: "f", parentId: null }, { id: "g", parentId: "f" }]);
    // Empty folders at the top, beside g and under an empty folder.
    const withEmpty = job([
      { id: "a-empty", parentId: null },
      { id: "f", parentId: null },
      { id: "g", parentId: "f" },
      { id: "b-empty", parentId: "f" },
      { id: "c-empty", parentId: "a-empty" },
    ]);
    expect(Array.from(withEmpty.x)).toEqual(Array.from(plain.x));
    expect(Array.from(withEmpty.y)).toEqual(Array.from(plain.y));
    expect(withEmpty.regions).toEqual(plain.regions);
    // Folders whose parents run in a circle still hold their notes.
    const cycle = job([{ id: "f", parentId: "g" }, { id: "g", parentId: "f" }]);
    expect(Array.from(cycle.x).every(Number.isFinite)).toBe(true);
  });

  it.each([
    ["down", (x: number, y: number) => y > 0 && x !== 0],
    ["up", (x: number, y: number) => y < 0],
    ["right", (x: number) => x === 200],
  ] as const)("lays out a %s tree", (orientation, ok) => {
    const shape = { root: 0, children: new Map([[0, [1, 2]]]), shown: Uint8Array.of(1, 1, 1), collapsed: new Set<number>() };
    const { x, y } = treeLayout(3, shape, orientation);
    expect(x[0]).toBe(0);
    expect(ok(x[1]!, y[1]!)).toBe(true);
  });

  it("spaces a radial tree so neighbours on a ring sit 28 apart", () => {
    const kids = Array.from({ length: 300 }, (_, i) => i + 1);
    const { x, y } = treeLayout(301, { root: 0, children: new Map([[0, kids]]), shown: new Uint8Array(301).fill(1), collapsed: new Set() }, "radial");
    expect(Math.hypot(x[1]! - x[2]!, y[1]! - y[2]!)).toBeCloseTo(28, 0);
  });
});

describe("the client", () => {
  const job = () => ({ count: 4, nodes: Uint32Array.of(0, 1, 2, 3), edges: Uint32Array.of(0, 1, 1, 2), sort: Int32Array.of(0, 1, 2, 3) });

  it("runs on the page when workers are off, each request once", async () => {
    const client = new LayoutClient({ worker: false });
    vi.mocked(layers.layersLayout).mockClear();
    const p = await client.layers(job());
    expect(client.mode).toBe("page");
    expect(Array.from(p.y)).toEqual([0, 104, 208, 312]);
    await client.layers(job());
    expect(layers.layersLayout).toHaveBeenCalledTimes(2);
    client.dispose();
  });

  it("moves to the page for good when the worker fails, retrying what was pending", async () => {
    let terminated = 0;
    let errorHandler: ((e: { preventDefault: () => void }) => void) | null = null;
    const fake = {
      postMessage: () => setTimeout(() => errorHandler?.({ preventDefault: () => undefined }), 0),
      terminate: () => terminated++,
      set onerror(f: typeof errorHandler) {
        errorHandler = f;
      },
      onmessage: null,
      onmessageerror: null,
    };
    vi.stubGlobal("Worker", function Worker() {});
    const client = new LayoutClient({ factory: () => fake as unknown as Worker });
    const p = await client.layers(job());
    expect(client.mode).toBe("page");
    expect(terminated).toBe(1);
    expect(p.y[3]).toBe(312);
    client.dispose();
    vi.unstubAllGlobals();
  });

  it("wakes a settled force session when a node is dragged, and settles it again", async () => {
    const client = new LayoutClient({ worker: false });
    const frames: { x3: number; settled: boolean }[] = [];
    let wake: (() => void) | null = null;
    const next = (until: (f: { x3: number; settled: boolean }) => boolean) =>
      new Promise<void>((resolve) => {
        wake = () => {
          if (until(frames[frames.length - 1]!)) resolve();
        };
      });
    const settled = next((f) => f.settled);
    const run = client.force(ringJob(20), (p, isSettled) => {
      frames.push({ x3: p.x[3]!, settled: isSettled });
      wake?.();
    });
    await settled;
    const before = frames[frames.length - 1]!.x3;
    const pinned = next((f) => !f.settled && f.x3 === 500);
    run.drag(3, { x: 500, y: 500 });
    await pinned;
    const again = next((f) => f.settled);
    run.drag(3, null);
    await again;
    // Released far from where it settled first, the node rests somewhere new.
    expect(Math.abs(frames[frames.length - 1]!.x3 - before)).toBeGreaterThan(50);
    run.stop();
    client.dispose();
  });

  it("keeps the eight most recently used layouts", () => {
    const lru = new Lru<number>(8);
    for (let i = 0; i < 9; i++) {
      lru.set(`k${i}`, i);
      lru.get("k0");
    }
    expect(lru.has("k0")).toBe(true);
    expect(lru.has("k1")).toBe(false);
    expect(lru.size).toBe(8);
  });
});
