// Work the first screen does not need waits until that screen is painted,
// so a start shows the page before it syncs, watches or tidies. Once painted,
// the waiting jobs start one per task (input between them is not held up),
// and jobs queued later start at once.

export type StartedJob = (() => void) | void;

export interface PaintGate {
  /**
   * Starts `start` once the first screen is painted (at once when it was).
   * Returns its stop: before the start it cancels it, after it calls the
   * stop `start` returned.
   */
  afterPaint(start: () => StartedJob): () => void;
  /** The first screen is painted: waiting jobs start, each in a task of its own. */
  painted(): void;
  isPainted(): boolean;
}

export function createPaintGate(): PaintGate {
  let painted = false;
  const waiting: (() => void)[] = [];
  let draining = false;

  const drain = (): void => {
    if (draining) return;
    draining = true;
    const next = (): void => {
      const job = waiting.shift();
      if (!job) {
        draining = false;
        return;
      }
      try {
        job();
      } catch (error) {
        console.error("Hollyvane: a job started after the first paint failed", error);
      }
      setTimeout(next, 0);
    };
    setTimeout(next, 0);
  };

  return {
    afterPaint(start) {
      let stop: StartedJob;
      let state: "waiting" | "started" | "stopped" = "waiting";
      const run = (): void => {
        if (state !== "waiting") return;
        state = "started";
        stop = start();
      };
      if (painted && !draining) run();
      else {
        waiting.push(run);
        if (painted) drain();
      }
      return () => {
        const wasStarted = state === "started";
        state = "stopped";
        if (wasStarted && stop) stop();
      };
    },
    painted() {
      if (painted) return;
      painted = true;
      if (waiting.length) drain();
    },
    isPainted: () => painted,
  };
}

/** The page's gate: the ready view notes its first paint here. */
export const firstPaint = createPaintGate();

/** Longest wait for a frame: a hidden page paints none, and what waits must still run. */
export const FRAME_WAIT_MS = 100;

/**
 * Runs `work` once, in a task after the next frame is painted, or after
 * `FRAME_WAIT_MS` when no frame comes first; returns the cancel.
 */
export function afterNextPaint(work: () => void): () => void {
  let done = false;
  const run = (): void => {
    if (done) return;
    done = true;
    cancel();
    work();
  };
  const frame = typeof requestAnimationFrame === "function" ? requestAnimationFrame(() => void setTimeout(run, 0)) : null;
  const fallback = setTimeout(run, FRAME_WAIT_MS);
  function cancel(): void {
    if (frame !== null) cancelAnimationFrame(frame);
    clearTimeout(fallback);
  }
  return () => {
    done = true;
    cancel();
  };
}
