import { describe, expect, it } from "vitest";
import { CameraMemory, changedMarkedly, fitCamera, fitTreeRight, revealCamera, zoomAt } from "./camera";
import { QualityGovernor } from "./governor";
import { HitIndex } from "./hit";
import { labelCap, labelText, placeLabels, regionTitle, TextWidths } from "./labels";
import { contextMenuAllowed, isDoubleTap, isDrag, labelModeFor, spatialNext } from "./navigation";
import { GraphRenderer } from "./renderer";
import { linksBetweenFolders, type GraphScene } from "./scene";
import { arrowHead, crossCurve, showsArrow, treeCurve } from "./edges";
import { cameraBetween, easeOut, sceneBetween } from "./tween";
import { buildGraphModel } from "../model/build";
import { applyGraphFilters, DEFAULT_TOGGLES } from "../model/visibility";
import { input } from "../model/testModel";
import type { GraphPaint } from "./paint";

function scene(points: [number, number][], extra: Partial<GraphScene> = {}): GraphScene {
  const n = points.length;
  return {
    version: 1,
    count: n,
    x: Float32Array.from(points, (p) => p[0]),
    y: Float32Array.from(points, (p) => p[1]),
    r: new Float32Array(n).fill(5),
    shape: new Uint8Array(n),
    style: new Uint8Array(n).fill(255),
    visible: new Uint8Array(n).fill(1),
    label: points.map((_, i) => `Node ${i}`),
    rank: Float32Array.from(points, (_, i) => n - i),
    badge: new Array(n).fill(null),
    edges: new Uint32Array(0),
    edgeStyle: [],
    regions: [],
    folderLinks: [],
    orientation: null,
    bounds: { x0: -100, y0: -100, x1: 100, y1: 100 },
    live: false,
    ...extra,
  };
}

describe("camera", () => {
  it("clamps zoom to 0.05..8 and keeps the zoom point fixed", () => {
    let c = { x: 0, y: 0, k: 1 };
    for (let i = 0; i < 20; i++) c = zoomAt(c, 1.4, 100, 50);
    expect(c.k).toBe(8);
    expect((100 - c.x) / c.k).toBeCloseTo(100, 6);
    for (let i = 0; i < 40; i++) c = zoomAt(c, 1 / 1.4, 0, 0);
    expect(c.k).toBe(0.05);
  });

  it("fits a box with padding and at most zoom 2", () => {
    expect(fitCamera({ x0: -10, y0: -10, x1: 10, y1: 10 }, 800, 600).k).toBe(2);
    const c = fitCamera({ x0: 0, y0: 0, x1: 1000, y1: 100 }, 800, 600);
    expect(c.k).toBeCloseTo((800 - 96) / 1000);
    expect(c.x + 500 * c.k).toBeCloseTo(400);
  });

  it("leaves a well-placed node alone and centres one off screen", () => {
    const c = { x: 0, y: 0, k: 1 };
    expect(revealCamera(c, 100, 100, 5, 800, 600)).toBe(c);
    const moved = revealCamera(c, 2000, 100, 5, 800, 600);
    expect(moved.x + 2000 * moved.k).toBe(400);
    expect(revealCamera({ x: 0, y: 0, k: 0.1 }, 100, 100, 5, 800, 600).k).toBe(1);
  });

  it("opens a tall left-to-right tree at a readable zoom near its root", () => {
    const box = { x0: 0, y0: -4000, x1: 600, y1: 4000 };
    const c = fitTreeRight(box, 1000, 800, { x: 0, y: -100 })!;
    expect(c.k).toBe(0.75);
    // Centred on the box across, on the root down.
    expect(300 * c.k + c.x).toBeCloseTo(500, 6);
    expect(-100 * c.k + c.y).toBeCloseTo(400, 6);
    // Near the top the view stays inside the box.
    const top = fitTreeRight(box, 1000, 800, { x: 0, y: -4000 })!;
    expect(-4000 * top.k + top.y).toBeCloseTo(48, 6);
    expect(fitTreeRight({ x0: 0, y0: 0, x1: 600, y1: 300 }, 1000, 800, { x: 0, y: 150 })).toBeNull();
  });

  it("restores a remembered camera unless the graph changed markedly", () => {
    const box = { x0: 0, y0: 0, x1: 500, y1: 500 };
    const mem = new CameraMemory();
    mem.remember("network", { camera: { x: 10, y: 10, k: 1.5 }, nodes: 100, shown: 100, box, fitKey: "a" });
    expect(mem.restore("network", { nodes: 140, shown: 140, box, fitKey: "a" }, 800, 600)).toEqual({ x: 10, y: 10, k: 1.5 });
    expect(mem.restore("network", { nodes: 160, shown: 160, box, fitKey: "a" }, 800, 600)).toBeNull();
    expect(mem.restore("network", { nodes: 100, shown: 100, box, fitKey: "b" }, 800, 600)).toBeNull();
    expect(changedMarkedly({ nodes: 5, shown: 5, box }, { nodes: 14, shown: 14, box })).toBe(false);
    for (let i = 0; i < 24; i++) mem.remember(`k${i}`, { camera: { x: 0, y: 0, k: 1 }, nodes: 1, shown: 1, box, fitKey: "" });
    expect(mem.restore("network", { nodes: 100, shown: 100, box, fitKey: "a" }, 800, 600)).toBeNull();
  });
});

describe("labels", () => {
  it("measures a text once per font, and clears every width past the limit", () => {
    const widths = new TextWidths(3);
    let measured = 0;
    const measure = (t: string): number => (measured++, t.length);
    for (const t of ["a", "bb", "a", "ccc"]) widths.width("12px x", t, measure);
    expect([measured, widths.count]).toEqual([3, 3]);
    widths.width("bold 12px x", "a", measure);
    expect([measured, widths.count]).toEqual([4, 1]);
    widths.width("12px x", "a", measure);
    expect(measured).toBe(5);
  });


  const grid = (n: number) =>
    Array.from({ length: n }, (_, i) => ({ node: i, sx: (i % 30) * 70, sy: Math.floor(i / 30) * 40, sr: 8, width: 50, rank: n - i }));

  it.each([
    [1, false, 40],
    [0, true, 60],
    [0, false, 150],
  ])("caps labels at quality %i, phone %s, to %i", (q, phone, cap) => {
    expect(labelCap(q, phone)).toBe(cap);
    const placed = placeLabels({ candidates: grid(900), forced: [], preferred: [], treeNear: [], mode: "always", cap, width: 2100, height: 1200 });
    expect(placed.length).toBe(cap);
  });

  it("always places the focused label, even over others", () => {
    const cands = [
      { node: 0, sx: 100, sy: 100, sr: 8, width: 60, rank: 10 },
      { node: 1, sx: 102, sy: 101, sr: 8, width: 60, rank: 1 },
    ];
    const free = placeLabels({ candidates: cands, forced: [], preferred: [], treeNear: [], mode: "always", cap: 150, width: 800, height: 600 });
    expect(free.map((l) => l.node)).toEqual([0]);
    const focused = placeLabels({ candidates: cands, forced: [1], preferred: [], treeNear: [], mode: "always", cap: 150, width: 800, height: 600 });
    expect(focused.map((l) => l.node)).toEqual([1]);
    expect(labelText("a  very\nlong title that goes on and on and on")).toBe("a very long title that goes on …");
  });

  it("puts left-to-right tree labels after the node and its badge, and keeps them off region titles", () => {
    const cand = { node: 0, sx: 100, sy: 100, sr: 8, width: 60, rank: 1, badge: 20 };
    const right = placeLabels({ candidates: [cand], forced: [], preferred: [], treeNear: [], mode: "always", cap: 150, width: 800, height: 600, side: "right" });
    expect(right).toEqual([{ node: 0, x: 100 + 8 + 5 + 20, y: 100 - 7.5, width: 60 }]);
    const title = { x0: 60, y0: 110, x1: 140, y1: 125 };
    expect(placeLabels({ candidates: [cand], forced: [], preferred: [], treeNear: [], mode: "always", cap: 150, width: 800, height: 600, blocked: [title] })).toEqual([]);
    expect(regionTitle("Projects  and\tthe long archive of 2024")).toBe("Projects and the long archi…");
  });
});

describe("input", () => {
  it("treats a 3 px press as a click and a 5 px one as a drag", () => {
    expect(isDrag(3, 0, false)).toBe(false);
    expect(isDrag(5, 0, false)).toBe(true);
    expect(isDrag(8, 0, true)).toBe(false);
    expect(isDoubleTap({ t: 0, x: 0, y: 0 }, 300, 20, 0)).toBe(true);
    expect(isDoubleTap({ t: 0, x: 0, y: 0 }, 330, 0, 0)).toBe(false);
    // The context menu that follows a long press or a keyboard-opened menu is not opened again.
    expect([contextMenuAllowed(5000, 4100, -1e9), contextMenuAllowed(5000, 4000, -1e9), contextMenuAllowed(5000, -1e9, 4600), contextMenuAllowed(5000, -1e9, 4500)]).toEqual([false, true, false, true]);
    expect([labelModeFor("auto", true), labelModeFor("auto", false), labelModeFor("always", true)]).toEqual(["hover", "auto", "always"]);
  });

  it("hits the nearest node, the lower index on a tie", () => {
    const s = scene([[0, 0], [20, 0], [10, 0]]);
    s.r[2] = 0;
    const h = new HitIndex();
    h.rebuild(s);
    expect(h.hit(s, 1, 0, 1, false)).toBe(0);
    expect(h.hit(s, 50, 50, 1, false)).toBeNull();
    const tie = scene([[10, 0], [-10, 0]]);
    h.rebuild(tie);
    expect(h.hit(tie, 0, 0, 1, true)).toBe(0);
  });

  it("moves with arrows to the nearest node within 60°", () => {
    const s = scene([[0, 0], [100, 10], [50, 80], [-100, 0]]);
    expect(spatialNext(s, 0, "ArrowRight", new Set())).toBe(1);
    expect(spatialNext(s, 0, "ArrowDown", new Set())).toBe(2);
    expect(spatialNext(s, 0, "ArrowUp", new Set())).toBeNull();
  });

  it("raises quality level on slow moving frames and resets when still", () => {
    const g = new QualityGovernor();
    g.frame(30, 0);
    g.frame(30, 50);
    expect(g.level).toBe(1);
    g.frame(30, 200);
    expect(g.level).toBe(2);
    g.frame(30, 400);
    expect(g.level).toBe(2);
    expect(g.settle(600)).toBe(false);
    expect(g.settle(900)).toBe(true);
    expect(g.level).toBe(0);
  });
});

describe("renderer on a recording context", () => {
  function recorder() {
    const calls: string[] = [];
    const ctx = new Proxy(
      { measureText: (t: string) => ({ width: t.length * 6 }) },
      {
        get(target, prop) {
          if (prop in target) return (target as Record<string | symbol, unknown>)[prop];
          return (...args: unknown[]) => calls.push(`${String(prop)}:${String(args[0])}`);
        },
        set: () => true,
      },
    );
    const canvas = { getContext: () => ctx, width: 0, height: 0 } as unknown as HTMLCanvasElement;
    return { canvas, calls };
  }
  const paint: GraphPaint = { bg: "#fff", card: "#fff", ink: "#000", muted: "#777", faint: "#999", accent: "#00f", groups: Array(10).fill("#123"), other: "#888", projects: Array(10).fill("#456"), attachment: "#999", font: "sans-serif", tone: { dark: false, high: false } };

  it("fills nodes in batches by shape and colour, closed every 64 shapes while opaque", () => {
    const { canvas, calls } = recorder();
    const points: [number, number][] = Array.from({ length: 200 }, (_, i) => [(i % 20) * 30, Math.floor(i / 20) * 30]);
    const r = new GraphRenderer(canvas, () => 0);
    r.resize(800, 600, 1);
    r.setPaint(paint);
    r.setCamera({ x: 50, y: 50, k: 1 });
    const fills = () => calls.filter((c) => c.startsWith("fill:")).length;
    r.setScene(scene(points));
    r.draw(0, false);
    expect(fills()).toBe(Math.ceil(200 / 64));
    // Half of them in a ring slot: the ring colour, then the inner fill, in their own batches.
    calls.length = 0;
    r.setScene(scene(points, { style: Uint8Array.from(points, (_, i) => (i % 2 ? 5 : 255)) }));
    r.draw(0, false);
    expect(fills()).toBe(2 + 2 * 2);
    // Dimmed nodes (a highlight that leaves them out) share one path: no overlap darkens.
    calls.length = 0;
    r.setScene(scene(points));
    r.setProps({ highlight: new Uint8Array(200) });
    r.draw(0, false);
    expect(fills()).toBe(1);
  });

  it("draws the focused node's badge first, then larger nodes', skipping one that would overlap", () => {
    const { canvas, calls } = recorder();
    // Nodes 0 and 1 sit close enough for their badges to overlap; 2 stands apart.
    const s = scene([[0, 0], [4, 0], [200, 0]], { badge: ["+3", "+7", "+1"], r: Float32Array.of(5, 9, 4) });
    const r = new GraphRenderer(canvas, () => 0);
    r.resize(800, 600, 1);
    r.setPaint(paint);
    r.setScene(s);
    r.setCamera({ x: 300, y: 300, k: 1 });
    r.draw(0, false);
    expect(calls.filter((c) => c.startsWith("fillText:+"))).toEqual(["fillText:+7", "fillText:+1"]);
    calls.length = 0;
    r.setProps({ focused: 0 });
    r.draw(0, false);
    expect(calls.filter((c) => c.startsWith("fillText:+"))).toEqual(["fillText:+3", "fillText:+1"]);
  });

  it("draws at most 40 labels at quality 1 and 150 at rest, the focused one always", () => {
    const { canvas, calls } = recorder();
    const points: [number, number][] = Array.from({ length: 2000 }, (_, i) => [(i % 50) * 40, Math.floor(i / 50) * 40]);
    const r = new GraphRenderer(canvas, () => 0);
    r.resize(2000, 1600, 1);
    r.setPaint(paint);
    r.setScene(scene(points));
    r.setProps({ labels: "always" });
    r.draw(1, true);
    expect(calls.filter((c) => c.startsWith("fillText")).length).toBe(40);
    calls.length = 0;
    r.draw(0, false);
    expect(calls.filter((c) => c.startsWith("fillText")).length).toBe(150);
    calls.length = 0;
    r.setProps({ focused: 1999, labels: "auto" });
    r.draw(0, false);
    expect(calls).toContain("fillText:Node 1999");
    r.zoomBy(1000);
    expect(r.camera.k).toBe(8);
    r.zoomBy(0.00001);
    expect(r.camera.k).toBe(0.05);
  });

  it("draws long links across layers as stubs at each end unless emphasised", () => {
    const { canvas, calls } = recorder();
    const r = new GraphRenderer(canvas, () => 0, () => true);
    r.resize(800, 600, 1);
    r.setPaint(paint);
    r.setScene(scene([[0, 100], [400, 100]], { edges: Uint32Array.from([0, 1]), edgeStyle: ["long"] }));
    r.setCamera({ x: 0, y: 0, k: 1 });
    r.draw(0, false);
    expect(calls).toEqual(expect.arrayContaining(["lineTo:21", "lineTo:379"]));
    expect(calls).not.toContain("lineTo:400");
    calls.length = 0;
    r.setProps({ focused: 0, neighbours: (i) => [1 - i] });
    r.draw(0, false);
    expect(calls).toContain("lineTo:400");
  });

  it("keeps the view's centre when the canvas is resized", () => {
    const { canvas } = recorder();
    const r = new GraphRenderer(canvas, () => 0, () => true);
    r.resize(1000, 800, 1);
    r.setCamera({ x: 100, y: 50, k: 2 });
    const before = r.toWorld(500, 400);
    r.resize(600, 700, 1);
    expect(r.toWorld(300, 350)).toEqual(before);
  });

  it("pans from a cached surface once full draws get costly, and keeps costly still frames", () => {
    const { canvas, calls } = recorder();
    const surfaces: unknown[] = [];
    class FakeOffscreen {
      width = 1;
      height = 1;
      getContext() {
        surfaces.push(this);
        return recorder().canvas.getContext("2d");
      }
    }
    const saved = (globalThis as { OffscreenCanvas?: unknown }).OffscreenCanvas;
    (globalThis as { OffscreenCanvas?: unknown }).OffscreenCanvas = FakeOffscreen;
    try {
      let now = 0;
      // Every clock read moves 8 ms on: each full draw looks like it costs that much.
      const r = new GraphRenderer(canvas, () => (now += 8), () => true);
      r.resize(800, 600, 1);
      r.setPaint(paint);
      r.setScene(scene(Array.from({ length: 50 }, (_, i) => [i * 10, i * 5] as [number, number])));
      const modes: string[] = [];
      for (let f = 0; f < 8; f++) {
        r.panBy(3, 2);
        calls.length = 0;
        r.frame();
        modes.push(r.stats.mode);
      }
      expect(modes[0]).toBe("moving");
      expect(modes.at(-1)).toBe("surface");
      expect(calls.some((c) => c.startsWith("drawImage"))).toBe(true);
      // One surface serves small pans.
      expect(surfaces.length).toBe(1);
      now += 1000;
      r.frame();
      expect(r.stats.mode).toBe("full");
      // The costly still frame is kept and shown again until something that shapes it changes
      // (the quality level settling back to 0 is such a change).
      r.frame();
      r.frame();
      expect(r.stats.mode).toBe("picture");
      r.setProps({ focused: 3 });
      r.frame();
      expect(r.stats.mode).toBe("full");
    } finally {
      (globalThis as { OffscreenCanvas?: unknown }).OffscreenCanvas = saved;
    }
  });
  it("hovering a costly still frame draws the dimmed base once and only the emphasis over it", () => {
    const { canvas, calls } = recorder();
    const saved = (globalThis as { OffscreenCanvas?: unknown }).OffscreenCanvas;
    const copies: unknown[] = [];
    (globalThis as { OffscreenCanvas?: unknown }).OffscreenCanvas = class {
      width = 1;
      height = 1;
      getContext() {
        copies.push(this);
        return recorder().canvas.getContext("2d");
      }
    };
    try {
      let now = 0;
      const r = new GraphRenderer(canvas, () => (now += 8), () => true);
      r.resize(800, 600, 1);
      r.setPaint(paint);
      const n = 40;
      const chain = Uint32Array.from({ length: 2 * (n - 1) }, (_, j) => (j >> 1) + (j & 1));
      r.setScene(scene(Array.from({ length: n }, (_, i) => [20 + i * 15, 100 + (i % 7) * 10] as [number, number]), { edges: chain, edgeStyle: new Array(n - 1).fill("link") }));
      const neighbours = (i: number) => [i - 1, i + 1].filter((j) => j >= 0 && j < n);
      r.setProps({ neighbours });
      r.frame();
      expect(r.stats.mode).toBe("full");
      const nodeArcs = () => calls.filter((c) => c.startsWith("arc:")).length;
      const draws = (hovered: number) => {
        r.setProps({ hovered });
        calls.length = 0;
        r.frame();
        return { mode: r.stats.mode, arcs: nodeArcs(), blits: calls.filter((c) => c.startsWith("drawImage")).length, labels: calls.filter((c) => c.startsWith("fillText")) };
      };
      // The first hover draws the base (every node) and the hovered node and its two neighbours over it.
      const first = draws(10);
      expect(first.mode).toBe("hover");
      expect(first.arcs).toBe(n + 3);
      // Moving to another node reuses the base: a blit and three nodes.
      const second = draws(20);
      expect(second).toMatchObject({ mode: "hover", arcs: 3, blits: 1 });
      expect(second.labels).toContain("fillText:Node 20");
      // The same labels as a full draw with that node hovered.
      calls.length = 0;
      r.draw(0, false);
      expect(calls.filter((c) => c.startsWith("fillText")).sort()).toEqual([...second.labels].sort());
      // Leaving shows the kept still frame again.
      r.setProps({ hovered: null });
      r.frame();
      expect(r.stats.mode).toBe("picture");
      // A cheap still frame is simply drawn again.
      const cheap = new GraphRenderer(recorder().canvas, () => 0, () => true);
      cheap.resize(800, 600, 1);
      cheap.setPaint(paint);
      cheap.setScene(scene([[0, 0], [10, 0]]));
      cheap.frame();
      cheap.setProps({ hovered: 0 });
      cheap.frame();
      expect(cheap.stats.mode).toBe("full");
    } finally {
      (globalThis as { OffscreenCanvas?: unknown }).OffscreenCanvas = saved;
    }
  });
});

describe("edge shapes and motion", () => {
  it("puts the arrowhead at the target's outline and leaves short edges bare", () => {
    const a = { x: 0, y: 0 };
    const b = { x: 100, y: 0 };
    const head = arrowHead(a, b, { kind: "line" }, 1, 5, 10)!;
    expect(head[0]).toEqual({ x: 90, y: 0 });
    // Length 4 + 1.5 × width, half-width 0.55 × length.
    expect(head[1].x).toBeCloseTo(84.5, 6);
    expect(Math.abs(head[1].y)).toBeCloseTo(0.55 * 5.5, 6);
    expect(arrowHead(a, { x: 20, y: 0 }, { kind: "line" }, 1, 5, 5)).toBeNull();
  });

  it.each([
    ["link", false, 1, false],
    ["link", false, 1.2, true],
    ["link", true, 0.5, true],
    ["cross", false, 0.5, true],
    ["back", false, 0.5, true],
    ["tree", true, 3, false],
  ] as const)("%s edge, emphasised %s, zoom %s: arrow %s", (style, hot, zoom, expected) => {
    expect(showsArrow(style, hot, zoom)).toBe(expected);
  });

  it("bends tree edges at the middle of the depth axis and bows cross links by at most 0.18", () => {
    expect(treeCurve({ x: 0, y: 0 }, { x: 40, y: 100 }, "down", null)).toEqual({ kind: "cubic", c1x: 0, c1y: 50, c2x: 40, c2y: 50 });
    expect(treeCurve({ x: 0, y: 0 }, { x: 100, y: 40 }, "right", null)).toEqual({ kind: "cubic", c1x: 50, c1y: 0, c2x: 50, c2y: 40 });
    const short = crossCurve({ x: 0, y: 0 }, { x: 100, y: 0 });
    expect(short).toEqual({ kind: "quad", cx: 50, cy: 18 });
    const long = crossCurve({ x: 0, y: 0 }, { x: 1000, y: 0 });
    expect(long).toEqual({ kind: "quad", cx: 500, cy: 48 });
  });

  it("eases the camera with the zoom on a log scale and the centre linearly", () => {
    const a = { x: 0, y: 0, k: 1 };
    const b = { x: -300, y: -300, k: 4 };
    const mid = cameraBetween(a, b, 0.5, 200, 200);
    expect(mid.k).toBeCloseTo(2, 9);
    expect(cameraBetween(a, b, 1, 200, 200)).toEqual({ x: -300, y: -300, k: 4 });
    expect(easeOut(0.5)).toBeCloseTo(0.875, 9);
  });

  it("grows appearing nodes from their parent's old place and shrinks leaving ones", () => {
    const from = scene([
      [0, 0],
      [10, 0],
      [20, 0],
    ]);
    from.visible = Uint8Array.from([1, 0, 1]);
    const to = scene([
      [100, 0],
      [110, 0],
      [120, 0],
    ]);
    to.visible = Uint8Array.from([1, 1, 0]);
    const parent = (i: number): number | null => (i === 0 ? null : 0);
    const half = sceneBetween(from, to, 0.5, parent);
    expect([half.x[0], half.x[1], half.x[2]]).toEqual([50, 55, 60]);
    expect([half.r[1], half.r[2]]).toEqual([2.5, 2.5]);
    expect(Array.from(half.visible)).toEqual([1, 1, 1]);
  });

  it("moves a settled arrangement over 250 ms, and jumps under reduced motion", () => {
    const canvas = { getContext: () => null, width: 0, height: 0 } as unknown as HTMLCanvasElement;
    let now = 0;
    for (const reduced of [false, true]) {
      const r = new GraphRenderer(canvas, () => now, () => reduced);
      r.setScene(scene([[0, 0]]));
      r.setScene(scene([[100, 0]]));
      now += 125;
      expect(r.shownScene()!.x[0]).toBe(reduced ? 100 : 100 * easeOut(0.5));
      now += 200;
      expect(r.shownScene()!.x[0]).toBe(100);
    }
  });

  it("links sibling folder regions for links across them, weighted", () => {
    const m = buildGraphModel(
      input(
        [
          { id: "a", folder: "x1", text: "[[b]] [[c]] [[d]]" },
          { id: "b", folder: "y", text: "[[a]]" },
          { id: "c", folder: "x2", text: "" },
          { id: "d", folder: "top", text: "" },
        ],
        {
          folders: [
            { id: "top", name: "Top", parentId: null },
            { id: "x", name: "X", parentId: "top" },
            { id: "x1", name: "X1", parentId: "x" },
            { id: "x2", name: "X2", parentId: "x" },
            { id: "y", name: "Y", parentId: "top" },
          ],
        },
      ),
    );
    const vis = applyGraphFilters(m, { folders: [], tags: [] }, DEFAULT_TOGGLES);
    const regions = ["top", "x", "x1", "x2", "y"].map((folderId) => ({ folderId }));
    // a→b and b→a join X and Y; a→c joins X1 and X2; a→d sits on one path and is left out.
    expect(linksBetweenFolders(m, vis, vis.nodes, regions)).toEqual([
      { a: 1, b: 4, weight: 2 },
      { a: 2, b: 3, weight: 1 },
    ]);
  });
});
