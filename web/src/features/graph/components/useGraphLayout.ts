// The layout driver: picks the layout for the view, runs it (force frames
// stream in), caches finished layouts and reports progress.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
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

  // A force session for the current job, fed from `seed` (positions to
  // start from, or null). Frames land in the state; the settled frame is
  // cached. Returns its stop.
  const startForce = useCallback(
    (seed: Laid | null): ForceRun | null => {
      if (layout !== "force" || key === null) return null;
      const client = layoutClient();
      let cancelled = false;
      const f = forceJob(model, vis, grouping, seed ? carryPositions(seed, model) : null);
      const r = client.force(f, (p, settled) => {
        if (cancelled) return;
        const laid: Laid = { x: p.x, y: p.y, regions: [], keys };
        if (settled) {
          cache.set(key, laid);
          lastForce = laid;
        }
        setState({ key, laid, live: !settled, done: settled });
      });
      const poll = setInterval(() => setProgress({ key, value: r.progress() }), 250);
      const stop = (): void => {
        cancelled = true;
        clearInterval(poll);
        r.stop();
      };
      const handle: ForceRun = { ...r, stop };
      run.current = handle;
      return handle;
    },
    [layout, key, model, vis, grouping, keys],
  );

  useEffect(() => {
    if (!job || key === null) return;
    if (cache.has(key)) {
      // A cached layout starts no session until a node is dragged (below).
      return () => {
        run.current?.stop();
        run.current = null;
      };
    }
    let cancelled = false;
    const client = layoutClient();
    if (layout === "force") {
      startForce(lastForce);
      return () => {
        run.current?.stop();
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
  }, [job, key, layout, model, vis, keys, startForce]);

  const drag = useCallback(
    (node: number, to: { x: number; y: number } | null): void => {
      // Dragging a cached layout wakes a session that starts where it rests.
      if (!run.current && to !== null && key !== null && cache.has(key)) startForce(cache.get(key)!);
      run.current?.drag(node, to);
    },
    [key, startForce],
  );

  const hit = key !== null ? cache.get(key) : undefined;
  // Frames of this job (a drag of a settled layout) come before the cached rest.
  const current = state.key === key && state.laid ? state : hit ? { key, laid: hit, live: false, done: true } : null;
  // Positions of an older model stand in until the current job finishes.
  const stale = !current && state.laid ? carryPositions(state.laid, model) : null;
  const laid = current?.laid ?? (stale ? { ...stale, regions: state.laid!.regions } : null);
  return {
    positions: laid ? { x: laid.x, y: laid.y } : null,
    regions: laid?.regions ?? [],
    arranging: job !== null && !hit && !current?.done,
    progress: current?.done || hit ? 1 : progress.key === key ? progress.value : 0,
    live: current?.live ?? false,
    drag,
  };
}
