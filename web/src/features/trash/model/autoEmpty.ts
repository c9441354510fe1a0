// The automatic empty: shortly after start and then hourly, at most once a
// day per device, the service deletes what has waited 30 days. Failures are
// quiet; the next hourly check simply tries again.
import type { PurgeItem } from "../../../core/api/service";

export const FIRST_CHECK_MS = 5_000;
export const CHECK_EVERY_MS = 3_600_000;
export const AT_MOST_EVERY_MS = 86_400_000;

export interface AutoEmptyDeps {
  /** The `trash_auto_empty` setting now. */
  enabled(): boolean;
  /** The browser reports a connection. */
  online(): boolean;
  now(): number;
  /** The stored time of the last successful run, as text (null when none). */
  readLast(): string | null;
  writeLast(value: string): void;
  /** Resolves once the service has confirmed the account. */
  verified(): Promise<void>;
  /** Purges what expired; resolves with what went. */
  purgeExpired(): Promise<PurgeItem[]>;
  requestSync(): void;
}

/** The stored time, or 0 when missing or unreadable. */
export function lastRunOf(text: string | null): number {
  if (text === null) return 0;
  const n = Number(text);
  return Number.isFinite(n) && n >= 0 ? n : 0;
}

/** One check; resolves with whether a purge ran and succeeded. Never rejects. */
export async function checkAutoEmpty(deps: AutoEmptyDeps): Promise<boolean> {
  try {
    if (!deps.enabled() || !deps.online()) return false;
    if (deps.now() - lastRunOf(deps.readLast()) < AT_MOST_EVERY_MS) return false;
    await deps.verified();
    const purged = await deps.purgeExpired();
    deps.writeLast(String(deps.now()));
    if (purged.length > 0) deps.requestSync();
    return true;
  } catch {
    return false;
  }
}

/** Starts the checks; returns their stop. One check runs at a time. */
export function autoEmptyTrash(deps: AutoEmptyDeps): () => void {
  let running = false;
  const tick = (): void => {
    if (running) return;
    running = true;
    void checkAutoEmpty(deps).finally(() => (running = false));
  };
  let hourly: ReturnType<typeof setInterval> | null = null;
  const first = setTimeout(() => {
    tick();
    hourly = setInterval(tick, CHECK_EVERY_MS);
  }, FIRST_CHECK_MS);
  return () => {
    clearTimeout(first);
    if (hourly !== null) clearInterval(hourly);
  };
}
