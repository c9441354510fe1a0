// The page side of the layouts: a client that sends jobs to the
// "graph-layout" worker and, when a worker can't run, runs the same handler
// on the page for the rest of its life, retrying what was pending.
import { createLayoutHandler } from "./handler";
import type { FoldersJob, ForceJob, LayersJob, LayoutReply, LayoutRequest, Region } from "./jobs";

type Positions = { x: Float32Array; y: Float32Array };

interface Pending {
  request: LayoutRequest;
  transfer: () => Transferable[];
  onReply: (reply: LayoutReply) => void;
}

export interface ForceRun {
  stop: () => void;
  drag: (node: number, to: { x: number; y: number } | null) => void;
  progress: () => number;
}

export type WorkerFactory = () => Worker;

const defaultFactory: WorkerFactory = () => new Worker(new URL("./layout.worker.ts", import.meta.url), { type: "module", name: "graph-layout" });

/** Typed arrays in a job are cloned when sent so a retry on the page can send them again. */
function cloneJob<T extends object>(job: T): T {
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(job)) out[k] = ArrayBuffer.isView(v) ? (v as Float32Array).slice() : v;
  return out as T;
}

function buffersOf(job: object): Transferable[] {
  return Object.values(job)
    .filter((v): v is Float32Array => ArrayBuffer.isView(v))
    .map((v) => v.buffer);
}

export class LayoutClient {
  private worker: Worker | null = null;
  private page: ((m: LayoutRequest) => void) | null = null;
  private readonly pending = new Map<number, Pending>();
  private nextId = 1;
  private disposed = false;
  /** Where layouts run: "worker", "page", or "idle" before first use. */
  mode: "idle" | "worker" | "page" = "idle";

  constructor(private readonly options: { worker?: boolean; factory?: WorkerFactory } = {}) {}

  private startWorker(): void {
    if (this.mode !== "idle") return;
    if (this.options.worker === false || typeof Worker === "undefined") {
      this.toPage();
      return;
    }
    try {
      const worker = (this.options.factory ?? defaultFactory)();
      worker.onmessage = (e: MessageEvent<LayoutReply>) => this.receive(e.data);
      worker.onerror = (e) => {
        e.preventDefault();
        this.toPage();
      };
      worker.onmessageerror = () => this.toPage();
      this.worker = worker;
      this.mode = "worker";
    } catch {
      this.toPage();
    }
  }

  private toPage(): void {
    if (this.mode === "page") return;
    this.worker?.terminate();
    this.worker = null;
    this.mode = "page";
    this.page = createLayoutHandler(
      (m) => queueMicrotask(() => this.receive(m)),
      (run) => void setTimeout(run, 0),
    );
    for (const p of this.pending.values()) this.page(p.request);
  }

  private send(p: Pending): void {
    this.startWorker();
    if (this.worker) {
      try {
        this.worker.postMessage(p.request, p.transfer());
        return;
      } catch {
        this.toPage();
        return;
      }
    }
    this.page?.(p.request);
  }

  private receive(reply: LayoutReply): void {
    if (this.disposed) return;
    this.pending.get(reply.id)?.onReply(reply);
  }

  private request(make: (id: number) => LayoutRequest, onReply: (reply: LayoutReply) => void, keep: boolean): number {
    const id = this.nextId++;
    const request = make(id);
    const job = "job" in request ? request.job : null;
    const p: Pending = {
      // The worker gets copies; the original stays for a retry on the page.
      request,
      transfer: () => [],
      // A force session stays pending after it settles: a drag wakes it
      // again, and its frames must still find their way here.
      onReply: (r) => {
        if (!keep || r.type === "error") this.pending.delete(id);
        onReply(r);
      },
    };
    if (job) {
      const copy = { ...request, job: cloneJob(job) } as LayoutRequest;
      p.transfer = () => buffersOf((copy as { job: object }).job);
      // Started before this request is pending: moving to the page retries
      // what is pending, and this request is sent once, below.
      this.startWorker();
      this.pending.set(id, p);
      if (this.worker) {
        try {
          this.worker.postMessage(copy, p.transfer());
          return id;
        } catch {
          this.toPage();
          return id;
        }
      }
      this.page?.(request);
      return id;
    }
    this.send(p);
    return id;
  }

  force(job: ForceJob, onFrame: (positions: Positions, settled: boolean, ticks: number, largestSlice: number) => void): ForceRun {
    let progress = 0;
    let live = true;
    const id = this.request(
      (id) => ({ id, type: "force", job }),
      (r) => {
        if (!live) return;
        if (r.type === "frame") {
          progress = r.progress;
          onFrame({ x: r.x, y: r.y }, r.settled, r.ticks, r.largestSlice);
        } else if (r.type === "error") live = false;
      },
      true,
    );
    const post = (m: LayoutRequest): void => {
      if (this.worker) this.worker.postMessage(m);
      else this.page?.(m);
    };
    return {
      stop: () => {
        if (!live) return;
        live = false;
        this.pending.delete(id);
        post({ id, type: "stop" });
      },
      drag: (node, to) => live && post({ id, type: "drag", node, to }),
      progress: () => progress,
    };
  }

  layers(job: LayersJob): Promise<Positions> {
    return new Promise((resolve, reject) => {
      this.request(
        (id) => ({ id, type: "layers", job }),
        (r) => {
          if (r.type === "positions") resolve({ x: r.x, y: r.y });
          else if (r.type === "error") reject(new Error(r.message));
          else resolve({ x: new Float32Array(0), y: new Float32Array(0) });
        },
        false,
      );
    });
  }

  folders(job: FoldersJob): Promise<{ positions: Positions; regions: Region[] }> {
    return new Promise((resolve, reject) => {
      this.request(
        (id) => ({ id, type: "folders", job }),
        (r) => {
          if (r.type === "folders") resolve({ positions: { x: r.x, y: r.y }, regions: r.regions });
          else if (r.type === "error") reject(new Error(r.message));
          else resolve({ positions: { x: new Float32Array(0), y: new Float32Array(0) }, regions: [] });
        },
        false,
      );
    });
  }

  dispose(): void {
    this.disposed = true;
    for (const id of this.pending.keys()) this.page?.({ id, type: "stop" });
    this.pending.clear();
    this.worker?.terminate();
    this.worker = null;
  }
}
