// In a browser's ready state: look for a move at start, when the network
// comes back, every ten minutes, and (at most every 30 s) when the page
// becomes visible.
import { checkMoved } from "./check";

export const MOVE_CHECK_MIN_GAP_MS = 30_000;
export const MOVE_CHECK_EVERY_MS = 600_000;

export interface WatchEnvironment {
  check(base: string): Promise<string | null>;
  window: Pick<EventTarget, "addEventListener" | "removeEventListener"> | null;
  document: (Pick<EventTarget, "addEventListener" | "removeEventListener"> & { visibilityState: string }) | null;
  now(): number;
}

function pageEnvironment(): WatchEnvironment {
  return {
    check: (base) => checkMoved(base),
    window: typeof window !== "undefined" ? window : null,
    document: typeof document !== "undefined" ? document : null,
    now: () => Date.now(),
  };
}

/** Starts watching; `onMoved` gets each move address found. Returns the stop function. */
export function moveWatcher(
  base: string,
  onMoved: (address: string) => void,
  env: Partial<WatchEnvironment> = {},
): () => void {
  const e = { ...pageEnvironment(), ...env };
  let stopped = false;
  let last = -Infinity;
  const run = (forced: boolean): void => {
    if (stopped || e.document?.visibilityState === "hidden") return;
    const now = e.now();
    if (!forced && now - last < MOVE_CHECK_MIN_GAP_MS) return;
    last = now;
    e.check(base).then(
      (address) => {
        if (!stopped && address) onMoved(address);
      },
      () => undefined,
    );
  };
  const onOnline = (): void => run(true);
  const onVisibility = (): void => {
    if (e.document?.visibilityState === "visible") run(false);
  };
  run(true);
  const timer = setInterval(() => run(true), MOVE_CHECK_EVERY_MS);
  e.window?.addEventListener("online", onOnline);
  e.document?.addEventListener("visibilitychange", onVisibility);
  return () => {
    stopped = true;
    clearInterval(timer);
    e.window?.removeEventListener("online", onOnline);
    e.document?.removeEventListener("visibilitychange", onVisibility);
  };
}
