// The layout driver: picks the layout for the view, runs it (force frames
// stream in), caches finished layouts and reports progress.
import { useEffect, useMemo, useRef, useState } from "react";
import { jobHash } from "../model/hash";
import type { GraphGrouping } from "../model/groups";
import type { GraphModel, GraphVisibility } from "../model/types";
import type { GraphViewInfo } from "../model/views";
import { LayoutClient, type ForceRun } from "../layout/client";
import { carryPositions, foldersJob, forceJob, layersJob, Lru } from "../layout/makeJobs";
import type { Region } from "../layout/jobs";

export interface Laid {
  x: Float32Array;
  y: Float32Array;
  regions: Region[];
  keys: string[];
}

const cache = new Lru<Laid>(8);
let lastForce: Laid | null = null;
let sharedClient: LayoutClient | null = null;

/** The page's one layout client; tests may pass `worker: false` through the window flag. */
export function layoutClient(): LayoutClient {
  sharedClient ??= new LayoutClient();
  return sharedClient;
}

export interface LayoutState {
  positions: { x: Float32Array; y: Float32Array } | null;
  regions: Region[];
  arranging: boolean;
  progress: number;
  live: boolean;
  drag: (node: number, to: { x: number; y: number } | null) => void;
}

export function useGraphLayout(model: GraphModel, vis: GraphVisibility, view: GraphViewInfo, grouping: GraphGrouping | null): LayoutState {
  const layout = view.layout;
  const job = useMemo(() => {
    if (layout === "force") return forceJob(model, vis, grouping, null);
    if (layout === "layers") return layersJob(model, vis);
    if (layout === "folders") return foldersJob(model, vis);
    return null;
  }, [model, vis, grouping, layout]);
  const key = useMemo(() => {
    if (!job) return null;
    const arrays: ArrayLike<number>[] = "edges" in job ? [job.nodes, job.edges] : [job.nodes];
    return `${model.structure}|${view.id}|${jobHash(arrays)}`;
  }, [job, model.structure, view.id]);
  const [state, setState] = useState<{ key: string | null; laid: Laid | null; live: boolean; done: boolean }>({ key: null, laid: null, live: false, done: false });
  const [progress, setProgress] = useState<{ key: string | null; value: number }>({ key: null, value: 0 });
  const run = useRef<ForceRun | null>(null);
  const keys = useMemo(() => model.nodes.map((n) => n.key), [model]);

  useEffect(() => {
    if (!job || key === null) return;
    if (cache.has(key)) return;
    let cancelled = false;
    const client = layoutClient();
    if (layout === "force") {
      const seed = lastForce ? carryPositions(lastForce, model) : null;
      const f = forceJob(model, vis, grouping, seed);
      const r = client.force(f, (p, settled) => {
        if (cancelled) return;
        const laid: Laid = { x: p.x, y: p.y, regions: [], keys };
        if (settled) {
          cache.set(key, laid);
          lastForce = laid;
        }
        setState({ key, laid, live: !settled, done: settled });
      });
      run.current = r;
      const poll = setInterval(() => setProgress({ key, value: r.progress() }), 250);
      return () => {
        cancelled = true;
        clearInterval(poll);
        r.stop();
        run.current = null;
      };
    }
    const promise =
      layout === "layers"
        ? client.layers(layersJob(model, vis)).then((p) => ({ ...p, regions: [] as Region[] }))
        : client.folders(foldersJob(model, vis)).then((r) => ({ ...r.positions, regions: r.regions }));
    promise.then(
      (p) => {
        const laid: Laid = { ...p, keys };
        cache.set(key, laid);
        if (!cancelled) setState({ key, laid, live: false, done: true });
      },
      () => undefined,
    );
    return () => {
      cancelled = true;
    };
  }, [job, key, layout, model, vis, grouping, keys]);

  const hit = key !== null ? cache.get(key) : undefined;
  const current = hit ? { key, laid: hit, live: false, done: true } : state.key === key ? state : null;
  // Positions of an older model stand in until the current job finishes.
  const stale = !current && state.laid ? carryPositions(state.laid, model) : null;
  const laid = current?.laid ?? (stale ? { ...stale, regions: state.laid!.regions } : null);
  return {
    positions: laid ? { x: laid.x, y: laid.y } : null,
    regions: laid?.regions ?? [],
    arranging: job !== null && !current?.done,
    progress: current?.done ? 1 : progress.key === key ? progress.value : 0,
    live: current?.live ?? false,
    drag: (node, to) => run.current?.drag(node, to),
  };
}
