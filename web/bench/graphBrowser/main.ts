// The Chromium side of the graph benchmark: a 5,000-note graph laid out in
// the "graph-layout" worker and on the page, then panned on the canvas.
import { buildGraphModel, type GraphInput } from "../../src/features/graph/model/build";
import { applyGraphFilters, DEFAULT_TOGGLES } from "../../src/features/graph/model/visibility";
import { groupNodes } from "../../src/features/graph/model/groups";
import { forceJob } from "../../src/features/graph/layout/makeJobs";
import { LayoutClient } from "../../src/features/graph/layout/client";
import { buildScene } from "../../src/features/graph/canvas/scene";
import { GraphRenderer, percentile } from "../../src/features/graph/canvas/renderer";
import { readPaint } from "../../src/features/graph/canvas/paint";

export interface LayoutFigures {
  ms: number;
  ticks: number;
  largestSlice: number;
  mode: string;
}
export interface PanFigures {
  fps: number;
  p95: number;
  frames: number;
}

declare global {
  interface Window {
    benchLayout(notes: number, links: number, worker: boolean): Promise<LayoutFigures>;
    benchPan(notes: number, links: number, ms: number): Promise<PanFigures>;
  }
}

/** A seeded graph: notes in 20 folders, each link between two distinct random notes. */
function graphInput(notes: number, links: number): GraphInput {
  let seed = 12345;
  const next = (): number => (seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0) / 4294967296;
  const targets: string[][] = Array.from({ length: notes }, () => []);
  for (let i = 0; i < links; i++) {
    const a = Math.floor(next() * notes);
    let b = Math.floor(next() * notes);
    if (b === a) b = (b + 1) % notes;
    targets[a]!.push(`Note ${b}`);
  }
  const ids = Array.from({ length: notes }, (_, i) => `n${String(i).padStart(5, "0")}`);
  const byTitle = new Map(ids.map((id, i) => [`note ${i}`, id]));
  return {
    notes: ids.map((id, i) => ({ id, title: `Note ${i}`, folderId: `f${i % 20}`, isTemplate: false })),
    folders: Array.from({ length: 20 }, (_, f) => ({ id: `f${f}`, name: `Folder ${f}`, parentId: null })),
    tasks: [],
    projects: [],
    parse: (id) => ({ links: targets[Number(id.slice(1))]!.map((target) => ({ target })), embeds: [], tasks: [], tags: [] }),
    resolve: (t) => byTitle.get(t.trim().toLowerCase()),
  };
}

function prepared(notes: number, links: number) {
  const model = buildGraphModel(graphInput(notes, links));
  const vis = applyGraphFilters(model, { folders: [], tags: [] }, DEFAULT_TOGGLES);
  const grouping = groupNodes(model, vis, "folder");
  return { model, vis, grouping };
}

function layout(notes: number, links: number, worker: boolean): Promise<LayoutFigures & { x: Float32Array; y: Float32Array }> {
  const { model, vis, grouping } = prepared(notes, links);
  const client = new LayoutClient({ worker });
  const job = forceJob(model, vis, grouping, null);
  return new Promise((done) => {
    const start = performance.now();
    let largest = 0;
    client.force(job, (p, settled, ticks, largestSlice) => {
      largest = Math.max(largest, largestSlice);
      if (!settled) return;
      // To the settled frame painted.
      requestAnimationFrame(() => {
        const ms = performance.now() - start;
        client.dispose();
        done({ ms, ticks, largestSlice: largest, mode: client.mode, x: p.x, y: p.y });
      });
    });
  });
}

window.benchLayout = async (notes, links, worker) => {
  const { x: _x, y: _y, ...figures } = await layout(notes, links, worker);
  return figures;
};

window.benchPan = async (notes, links, ms) => {
  const { model, vis, grouping } = prepared(notes, links);
  const positions = await layout(notes, links, true);
  const canvas = document.getElementById("graph") as HTMLCanvasElement;
  const renderer = new GraphRenderer(canvas);
  renderer.setPaint(readPaint(canvas));
  renderer.resize(1280, 800, window.devicePixelRatio || 1);
  renderer.setScene(buildScene({ model, vis, positions, grouping, layout: "force", sizeByLinks: true, live: false }));
  renderer.fit();
  await new Promise((r) => setTimeout(r, 500));
  renderer.stats.frames.length = 0;
  renderer.stats.draws.length = 0;
  // A steady drag: a few pixels every animation frame, as a pointer would.
  await new Promise<void>((done) => {
    const end = performance.now() + ms;
    let step = 0;
    const move = (): void => {
      if (performance.now() >= end) return done();
      step++;
      renderer.panBy(Math.sin(step / 30) * 6, Math.cos(step / 45) * 4);
      requestAnimationFrame(move);
    };
    requestAnimationFrame(move);
  });
  const frames = renderer.stats.frames.slice();
  renderer.dispose();
  const mean = frames.reduce((a, b) => a + b, 0) / Math.max(1, frames.length);
  return { fps: mean > 0 ? 1000 / mean : 0, p95: percentileOf(frames, 95), frames: frames.length };
};

function percentileOf(samples: readonly number[], p: number): number {
  // The renderer's own percentile looks at its last 120 frames; the whole run counts here.
  void percentile;
  const sorted = [...samples].sort((a, b) => a - b);
  return sorted.length === 0 ? 0 : sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))]!;
}
