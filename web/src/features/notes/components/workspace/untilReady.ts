// Tries `attempt` once a frame until it succeeds or the caller cancels.
// There is no give-up count: what waits on it (text typed ahead of a loading
// editor) would be lost if it stopped while the editor was still slow to come.
export interface Frames {
  request(run: () => void): number;
  cancel(handle: number): void;
}

const browserFrames: Frames = {
  request: (run) => requestAnimationFrame(run),
  cancel: (handle) => cancelAnimationFrame(handle),
};

/** Runs `attempt` on the next frames until it returns true; the returned function stops it. */
export function untilReady(attempt: () => boolean, frames: Frames = browserFrames): () => void {
  let handle = 0;
  let stopped = false;
  const tick = () => {
    if (stopped || attempt()) return;
    handle = frames.request(tick);
  };
  handle = frames.request(tick);
  return () => {
    stopped = true;
    frames.cancel(handle);
  };
}
