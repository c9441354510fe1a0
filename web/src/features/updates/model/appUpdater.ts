// The page's updater: one controller with a small state machine and a record
// in local storage. It checks the shell's release feed on a schedule,
// downloads a newer release in the background with progress, and on the
// user's word flushes pending changes, installs and restarts. Nothing it does
// throws to the page: every failure becomes the recorded problem.
import { deviceKey, DEVICE_KEYS } from "../../../core/storage/keys";
import { UpdateError, classify, failureMessage } from "./failure";
import { parseRecord } from "./record";
import { transition, updatesApply, type UpdaterEvent } from "./transitions";
import {
  INITIAL_STATE,
  type Cancel,
  type Downloaded,
  type Release,
  type ReleaseHandle,
  type RestartAnswer,
  type Stage,
  type UpdateContext,
  type UpdateGuard,
  type UpdaterDeps,
  type UpdaterState,
} from "./types";

export const RECORD_KEY = deviceKey(DEVICE_KEYS.updater);
export const FIRST_CHECK_MS = 8_000;
export const TICK_MS = 900_000;
export const CHECK_DUE_MS = 21_600_000;
export const RETRY_AFTER_FAILED_CHECK_MS = 1_800_000;
export const PROGRESS_MS = 250;
export const NOTES_LIMIT = 600;

/** The shell's answer to `update_context`, when it has the right shape. */
export function readContext(value: unknown): UpdateContext | null {
  if (typeof value !== "object" || value === null) return null;
  const { endpoint, install, version } = value as Record<string, unknown>;
  if (typeof install !== "string" || typeof version !== "string") return null;
  if (endpoint !== null && typeof endpoint !== "string") return null;
  return { endpoint, install, version };
}

/** The release as shown: notes trimmed, and cut to 599 characters and "…" past 600. */
export function releaseOf(handle: Pick<ReleaseHandle, "version" | "body" | "date">): Release {
  const trimmed = (handle.body ?? "").trim();
  const notes = trimmed.length > NOTES_LIMIT ? `${trimmed.slice(0, NOTES_LIMIT - 1)}…` : trimmed;
  return { version: handle.version, notes, date: handle.date ?? null };
}

interface Kept {
  handle: ReleaseHandle;
  downloaded: Downloaded;
}

export class AppUpdater {
  private state: UpdaterState = INITIAL_STATE;
  private readonly listeners = new Set<() => void>();
  private running: Promise<void> | null = null;
  private kept: Kept | null = null;
  private timers: Cancel[] = [];
  private ticked = false;

  constructor(
    private readonly deps: UpdaterDeps,
    private readonly guard: () => UpdateGuard | null,
  ) {}

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  get(): UpdaterState {
    return this.state;
  }

  async start(): Promise<void> {
    let ctx: UpdateContext | null;
    try {
      ctx = readContext(await this.deps.context());
      if (!ctx) throw new Error("the update context has an unexpected shape");
    } catch (error) {
      this.deps.report(new UpdateError("check", "other", failureMessage(error)));
      return;
    }
    const record = parseRecord(this.readStorage());
    let next = transition({ ...this.state, checkedAt: record.checkedAt, problem: record.problem }, { type: "context", ctx });
    if (record.installing !== null) {
      next =
        record.installing === ctx.version
          ? { ...next, updatedTo: record.installing, problem: null }
          : { ...next, problem: { stage: "install", reason: "other", at: this.deps.now() } };
    }
    this.replace(next);
    if (this.state.phase.name === "off") return;
    const tick = () => this.tick();
    this.timers.push(this.deps.later(FIRST_CHECK_MS, tick), this.deps.every(TICK_MS, tick), this.deps.onOnline(tick));
  }

  stop(): void {
    for (const cancel of this.timers) cancel();
    this.timers = [];
  }

  /** A timer's or the network's nudge: checks when one is due. */
  tick(): void {
    if (!this.deps.online() || this.state.phase.name !== "idle") return;
    if (this.ticked && !this.due()) return;
    this.ticked = true;
    void this.check();
  }

  private due(): boolean {
    const { checkedAt, problem } = this.state;
    if (checkedAt === null) return true;
    const wait = problem?.stage === "check" ? RETRY_AFTER_FAILED_CHECK_MS : CHECK_DUE_MS;
    return this.deps.now() - checkedAt >= wait;
  }

  check(): Promise<void> {
    if (this.running) return this.running;
    if (this.state.phase.name !== "idle") return Promise.resolve();
    this.running = this.runCheck().finally(() => {
      this.running = null;
    });
    return this.running;
  }

  private async runCheck(): Promise<void> {
    this.dispatch({ type: "check" });
    let handle: ReleaseHandle | null;
    try {
      handle = await this.deps.check();
    } catch (error) {
      this.fail("check", error);
      return;
    }
    if (handle === null) {
      this.dispatch({ type: "none", at: this.deps.now() });
      return;
    }
    this.dispatch({ type: "found", release: releaseOf(handle), at: this.deps.now() });
    if (this.state.phase.name !== "downloading") {
      await closeQuietly(handle);
      return;
    }
    let downloaded: Downloaded;
    try {
      downloaded = await handle.download(this.progressListener());
    } catch (error) {
      await closeQuietly(handle);
      this.fail("download", error);
      return;
    }
    const previous = this.kept;
    this.kept = { handle, downloaded };
    if (previous) await closeKept(previous);
    this.dispatch({ type: "downloaded" });
  }

  private progressListener(): (event: Parameters<Parameters<ReleaseHandle["download"]>[0]>[0]) => void {
    let received = 0;
    let total: number | null = null;
    let last = -Infinity;
    return (event) => {
      if (event.event === "Progress") {
        const chunk = event.data?.chunkLength;
        if (typeof chunk === "number" && Number.isFinite(chunk)) received += chunk;
        const now = this.deps.now();
        if (now - last < PROGRESS_MS) return;
        last = now;
      } else {
        if (event.event === "Started") {
          const length = event.data?.contentLength;
          total = typeof length === "number" && Number.isFinite(length) ? length : null;
        }
        last = this.deps.now();
      }
      this.dispatch({ type: "progress", received, total });
    };
  }

  async restart(force = false): Promise<RestartAnswer> {
    const kept = this.kept;
    if (this.state.phase.name !== "ready" || !kept) return { failed: true };
    const version = this.state.phase.release.version;
    this.dispatch({ type: "restart" });
    let unsynced = 0;
    const guard = this.guard();
    if (guard) {
      try {
        unsynced = await guard.flush();
      } catch {
        unsynced = 1;
      }
    }
    if (unsynced > 0 && !force) {
      this.dispatch({ type: "restart-cancelled" });
      return { unsynced };
    }
    try {
      await kept.handle.install(kept.downloaded);
    } catch (error) {
      if (this.kept === kept) this.kept = null;
      await closeKept(kept);
      this.fail("install", error);
      return { failed: true };
    }
    this.writeRecord(version);
    try {
      await this.deps.relaunch();
    } catch (error) {
      this.fail("install", error);
      return { failed: true };
    }
    return { restarting: true };
  }

  /** The update screen's button: check (or join the check), then restart when a release is ready. */
  async updateNow(): Promise<RestartAnswer | null> {
    if (this.state.phase.name === "idle" || this.running) await this.check();
    return this.state.phase.name === "ready" ? this.restart(true) : null;
  }

  private fail(stage: Stage, error: unknown): void {
    const message = failureMessage(error);
    const reason = classify(message);
    this.dispatch({ type: "failed", stage, reason, at: this.deps.now() });
    if (reason === "signature" || reason === "other") this.deps.report(new UpdateError(stage, reason, message));
  }

  private dispatch(event: UpdaterEvent): void {
    this.replace(transition(this.state, event));
  }

  private replace(next: UpdaterState): void {
    if (next === this.state) return;
    this.state = next;
    this.writeRecord(null);
    for (const listener of [...this.listeners]) listener();
  }

  private readStorage(): string | null {
    try {
      return this.deps.storage?.getItem(RECORD_KEY) ?? null;
    } catch {
      return null;
    }
  }

  private writeRecord(installing: string | null): void {
    const { checkedAt, problem } = this.state;
    try {
      this.deps.storage?.setItem(RECORD_KEY, JSON.stringify({ checkedAt, problem, installing }));
    } catch {
      // A full or missing storage only costs the schedule's memory.
    }
  }
}

async function closeQuietly(closable: { close(): Promise<void> }): Promise<void> {
  try {
    await closable.close();
  } catch {
    // The shell drops it with the process anyway.
  }
}

async function closeKept(kept: Kept): Promise<void> {
  await closeQuietly(kept.downloaded);
  await closeQuietly(kept.handle);
}

export { updatesApply };
