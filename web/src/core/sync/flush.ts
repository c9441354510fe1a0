// Before the desktop restarts into a new version, what is pending is pushed
// and given a bounded time to reach the service. Whatever is left stays
// dirty locally and is reported, never lost.
import type { RecordEngine } from "../data/engine";
import { nudge, type BodySync, type UploadSync } from "./seams";
import { settled } from "../stores/writes";

export const FLUSH_BLUR_PAUSE_MS = 50;
export const FLUSH_POLL_MS = 100;
export const FLUSH_LONGEST_WAIT_MS = 5000;

export interface FlushDeps {
  /** Takes the keyboard focus out of the field being edited, so it saves. */
  blur(): void;
  sleep(ms: number): Promise<void>;
  /** Waits for unfinished store writes. */
  settled(): Promise<void>;
  /** Changes the service has not received yet. */
  pending(): number;
  online(): boolean;
  /** Starts pushing; does not wait for it. */
  push(): void;
}

export interface Flusher {
  /** Resolves to the number of changes still pending. */
  flush(): Promise<number>;
}

export function makeFlusher(deps: FlushDeps, longest = FLUSH_LONGEST_WAIT_MS): Flusher {
  return {
    async flush() {
      deps.blur();
      await deps.sleep(FLUSH_BLUR_PAUSE_MS);
      await deps.settled();
      if (deps.pending() > 0 && deps.online()) {
        deps.push();
        let waited = 0;
        while (deps.pending() > 0 && waited < longest) {
          await deps.sleep(FLUSH_POLL_MS);
          waited += FLUSH_POLL_MS;
        }
        await deps.settled();
      }
      return deps.pending();
    },
  };
}

/** Installs a flusher as the updater's guard; returns its removal. */
export type InstallGuard = (guard: Flusher) => () => void;

/** The page's pending work: the engine's changes, the note bodies and the uploads, and how to push them all. */
export function pendingWork(engine: RecordEngine, bodies: BodySync | null, attachments: UploadSync | null): FlushDeps {
  return {
    blur: () => {
      const focused = typeof document !== "undefined" ? document.activeElement : null;
      if (focused && typeof (focused as HTMLElement).blur === "function") (focused as HTMLElement).blur();
    },
    sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
    settled: () => settled(),
    pending: () => engine.pendingCount() + (bodies?.pendingCount() ?? 0) + (attachments?.pendingCount() ?? 0),
    online: () => typeof navigator === "undefined" || navigator.onLine !== false,
    push: () => {
      engine.requestSync();
      if (bodies) nudge(() => bodies.syncAll());
      if (attachments) nudge(() => attachments.kick());
    },
  };
}

/** The desktop's flusher over the engine, the note bodies and the uploads, installed as the updater's guard. */
export function desktopFlusher(
  engine: RecordEngine,
  bodies: BodySync | null,
  attachments: UploadSync | null,
  install: InstallGuard,
): () => void {
  return install(makeFlusher(pendingWork(engine, bodies, attachments)));
}
