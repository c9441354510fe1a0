// Before a browser leaves for a moved service, every pending change is saved
// at the old address. Unlike the desktop's flush this has no time limit: it
// waits for as long as the dialog is open.
import { FLUSH_BLUR_PAUSE_MS, type FlushDeps } from "../../core/sync/flush";

export const DRAIN_STEP_MS = 100;
export const DRAIN_REPUSH_MS = 3000;

export interface DrainDeps extends FlushDeps {
  now(): number;
}

export interface DrainProgress {
  pending: number;
  online: boolean;
  waited: number;
}

/** Resolves true once nothing is pending, false when aborted first. */
export async function drainPending(
  deps: DrainDeps,
  report: (progress: DrainProgress) => void,
  signal: AbortSignal,
): Promise<boolean> {
  deps.blur();
  await deps.sleep(FLUSH_BLUR_PAUSE_MS);
  await deps.settled();
  const started = deps.now();
  let lastPush: number | null = null;
  while (!signal.aborted) {
    const pending = deps.pending();
    const online = deps.online();
    report({ pending, online, waited: deps.now() - started });
    if (pending === 0) {
      await deps.settled();
      if (signal.aborted) return false;
      if (deps.pending() === 0) return true;
    }
    if (online && (lastPush === null || deps.now() - lastPush >= DRAIN_REPUSH_MS)) {
      deps.push();
      lastPush = deps.now();
    }
    await deps.sleep(DRAIN_STEP_MS);
  }
  return false;
}
