// The sync client: keeps the replica and the service's copy of the account's
// cells in step. One run makes sure the replica belongs to the account the
// service serves, pushes the dirty cells in batches and pulls the change feed
// from the stored cursor. Per cell, the greater stamp wins.
import { HttpError } from "../api/errors";
import { cellKey, type Cell, type CellClock } from "../data/cell";
import type { RecordEngine } from "../data/engine";
import { DELETED_AT, PURGED_AT } from "../data/record";
import { META } from "../data/store";
import { MAX_VALUE_DEPTH, ValueTooDeepError, nestedDeeperThan } from "../data/values";
import { holdFor } from "./holds";
import { QuarantineError, decideAccount, type AccountDecision } from "./quarantine";
import { readProbeReply, readPullReply, readPushReply, readRefusedCells, type Change } from "./replies";
import { changeSyncState, syncState, type Hold, type SyncState } from "./state";
import { statusFor } from "./status";
import { errorText } from "../../lib/errorText";

/** Cells per push. */
export const PUSH_BATCH = 1000;
/** The account probe pulls from past the end of any feed: the reply carries only the account and epoch. */
export const PROBE_CURSOR = 9007199254740991;
/** A confirmation younger than this needs no new run before an account-scoped call. */
export const VERIFY_MAX_AGE_MS = 60_000;
/** A cell refused for its stamp is re-stamped at most this often in one run. */
export const MAX_RESTAMPS = 3;

export const REJECT_DELETED_FOREVER = "deleted forever";
export const REJECT_FAR_FUTURE = "clock too far in the future";

const clients = new WeakMap<RecordEngine, SyncClient>();

/** The sync client of an engine, attached on first use: from then on the engine's `sync` runs it. */
export function syncClient(engine: RecordEngine): SyncClient {
  let client = clients.get(engine);
  if (!client) {
    client = new SyncClient(engine);
    clients.set(engine, client);
  }
  return client;
}

/**
 * The sync half of the record engine. Its state (`status`, `hold`, …) is
 * the sync module's, read through `syncState`; the replica's position
 * (`cursor`, `epoch`, `account`) stays with the engine, which stores it.
 */
export class SyncClient {
  readonly engine: RecordEngine;
  /** The timer that ends a hold. */
  private holdTimerId: ReturnType<typeof setTimeout> | null = null;
  /** A run was requested while one was running: do one more pass. */
  private again = false;
  /** A caller awaits this run: it pushes even while the engine holds requested runs. */
  private awaited = false;
  /** Re-stamps per cell in the current run. */
  private readonly restamps = new Map<string, number>();
  /** Cells left dirty for the rest of the run after too many re-stamps. */
  private readonly skipped = new Set<string>();

  constructor(engine: RecordEngine) {
    this.engine = engine;
    engine.setSyncRunner((awaited) => this.run(awaited));
  }

  /** The engine's sync state now. */
  get state(): SyncState {
    return syncState(this.engine);
  }

  /** The timer that ends the current hold, or null. */
  get holdTimer(): ReturnType<typeof setTimeout> | null {
    return this.holdTimerId;
  }

  private change(change: Partial<SyncState>): void {
    changeSyncState(this.engine, change);
  }

  /** A run (through the engine, which first saves whatever failed to save). Rejects with the run's error. */
  sync(): Promise<void> {
    return this.engine.sync();
  }

  /** `sync` with its error swallowed; the error stays in the status. */
  requestSync(): void {
    this.engine.requestSync();
  }

  /** Stops timers and unhooks from the engine (the engine itself lives on). */
  detach(): void {
    this.clearHold();
    if (clients.get(this.engine) === this) clients.delete(this.engine);
    this.engine.setSyncRunner(null);
  }

  // ---- Account ---------------------------------------------------------------

  /** Boot's report of the signed-in user: null for none, undefined when the service was not reached. */
  async setSession(user?: string | null): Promise<void> {
    const e = this.engine;
    if (user === undefined || this.state.quarantine) return;
    if (user === e.account) {
      this.confirm();
      return;
    }
    if (user !== null && e.account === null && e.epoch === null && !e.hasCells()) {
      await this.bind(user);
      this.confirm();
    }
  }

  /** The account the change-notice socket announced. */
  observeAccount(account: unknown): void {
    const e = this.engine;
    if (typeof account !== "string" || !account || this.state.quarantine) return;
    if (e.account !== null && e.account !== account) this.stopFor(account);
    else if (e.account === null) e.requestSync();
  }

  /**
   * Quarantines the replica for the rest of the page's life: nothing more is
   * pushed or pulled. Only the first call acts; every call returns the error.
   */
  stopFor(serverAccount: string | null | undefined): QuarantineError {
    const known = this.state.quarantine;
    if (known instanceof QuarantineError) return known;
    const error = new QuarantineError(serverAccount ?? null);
    this.clearHold();
    this.change({ quarantine: error, confirmed: false, status: "quarantined", lastError: error.message });
    this.engine.notify(false);
    return error;
  }

  /**
   * Resolves once the service has confirmed the replica's account within
   * `maxAge` ms, running a sync when it has not.
   */
  async verified(maxAge = VERIFY_MAX_AGE_MS): Promise<void> {
    const e = this.engine;
    this.stopIfQuarantined();
    if (this.state.confirmed && e.physical() - this.state.verifiedAt < maxAge) return;
    await this.sync();
    this.stopIfQuarantined();
    if (!this.state.confirmed) throw new Error("account not confirmed");
  }

  /** Called once the note bodies and attachments were re-sent after a restore. */
  async restoreHandled(epoch: string): Promise<void> {
    const e = this.engine;
    if (e.restorePending !== epoch) return;
    await e.store.setMeta(META.restorePending, null);
    if (e.restorePending !== epoch) return;
    e.restorePending = null;
    e.notify(false);
  }

  /**
   * The browser lost its network: say offline now instead of at the next
   * run, which may be a minute away. A quarantine or a refused session says
   * more than that and stays; the next run sets the status from its outcome.
   */
  wentOffline(): void {
    const { status, quarantine } = this.state;
    if (quarantine || status === "quarantined" || status === "unauthorized" || status === "offline") return;
    this.change({ status: "offline" });
    this.engine.notify(false);
  }

  // ---- Holds -----------------------------------------------------------------

  /** Holds pushes until `hold.until`; a run is requested then. */
  holdPushes(hold: Hold): void {
    const e = this.engine;
    this.clearHold();
    this.holdTimerId = setTimeout(() => {
      this.holdTimerId = null;
      e.requestSync();
    }, Math.max(0, hold.until - e.physical()));
    this.change({ hold });
    e.notify(false);
  }

  private clearHold(): void {
    if (this.holdTimerId !== null) clearTimeout(this.holdTimerId);
    this.holdTimerId = null;
    if (this.state.hold !== null) this.change({ hold: null });
  }

  private holdInForce(): boolean {
    const hold = this.state.hold;
    return hold !== null && this.engine.physical() < hold.until;
  }

  // ---- Runs ------------------------------------------------------------------

  /** One run at a time; a request during a run makes it do one more pass. */
  private run(awaited: boolean): Promise<void> {
    const e = this.engine;
    const { quarantine, running: current } = this.state;
    if (quarantine) return Promise.reject(quarantine);
    if (awaited) this.awaited = true;
    if (current) {
      this.again = true;
      return current.then(
        () => undefined,
        () => e.sync(),
      );
    }
    const running = this.passes();
    this.change({ running, status: "syncing" });
    e.notify(false);
    return running;
  }

  private async passes(): Promise<void> {
    const e = this.engine;
    // Let `run` install this promise as `running` before the first pass.
    await undefined;
    this.restamps.clear();
    this.skipped.clear();
    try {
      do {
        this.again = false;
        await this.syncOnce();
      } while (this.again);
      this.change({ status: "idle", lastError: null, lastSyncedAt: e.physical() });
    } catch (error) {
      this.again = false;
      const { quarantine } = this.state;
      if (quarantine) this.change({ status: "quarantined", lastError: quarantine.message });
      else this.change({ status: statusFor(error), lastError: errorText(error) });
      try {
        e.onSyncError?.(error);
      } catch {
        // The reporter must never break syncing.
      }
      throw error;
    } finally {
      this.awaited = false;
      this.change({ running: null });
      e.notify(false);
    }
  }

  private async syncOnce(): Promise<void> {
    this.stopIfQuarantined();
    if (!this.state.confirmed) await this.probe();
    await this.pushLoop();
    await this.pullLoop();
  }

  private stopIfQuarantined(): void {
    const { quarantine } = this.state;
    if (quarantine) throw quarantine;
  }

  private confirm(): void {
    if (this.state.quarantine) return;
    this.change({ confirmed: true, verifiedAt: this.engine.physical() });
  }

  private async bind(account: string): Promise<void> {
    const e = this.engine;
    await e.store.setMeta(META.accountId, account);
    e.account = account;
    await e.onBind?.(account);
  }

  /** What a reply's account and epoch mean for the replica. */
  private decide(reply: { account: string | null; epoch: string | null }): AccountDecision {
    const e = this.engine;
    return decideAccount({
      storeAccount: e.account,
      storeEpoch: e.epoch,
      storeHasData: e.hasCells(),
      serverAccount: reply.account,
      serverEpoch: reply.epoch,
    });
  }

  /** Asks the service which account and epoch it serves, before the first push of a page's life. */
  private async probe(): Promise<void> {
    const e = this.engine;
    const reply = readProbeReply(await e.timed(() => e.transport.pull(PROBE_CURSOR, 1)));
    this.stopIfQuarantined();
    const decision = this.decide(reply);
    if (decision === "mismatch") throw this.stopFor(reply.account);
    if (decision === "bind") await this.bind(reply.account!);
    this.confirm();
  }

  /** A reply naming another account than the replica's: bind a fresh replica, else quarantine. */
  private async checkReplyAccount(reply: { account: string | null; epoch: string | null }): Promise<void> {
    const e = this.engine;
    this.stopIfQuarantined();
    if (reply.account !== null && reply.account !== e.account) {
      const decision = this.decide(reply);
      if (decision !== "bind") throw this.stopFor(reply.account);
      await this.bind(reply.account);
    }
    this.confirm();
  }

  /**
   * Adopts the service's epoch. A change of a known epoch means the
   * service's data was restored: everything is sent again and the feed is
   * read from its start. Returns whether that happened.
   */
  private async checkEpoch(epoch: string): Promise<boolean> {
    const e = this.engine;
    if (epoch === e.epoch) return false;
    const known = e.epoch !== null;
    if (!known) {
      await e.store.setMeta(META.epoch, epoch);
      e.epoch = epoch;
      return false;
    }
    // Memory first: this page pushes everything and reads from 0 even if a
    // store write below fails.
    e.restorePending = epoch;
    e.epoch = epoch;
    e.cursor = 0;
    e.markAllDirtyInMemory();
    e.notify(false);
    await e.store.setMeta(META.restorePending, epoch);
    await e.store.markAllDirty();
    // The epoch goes before the cursor: the browser store only lets the
    // cursor move back under a new epoch.
    await e.store.setMeta(META.epoch, epoch);
    await e.store.setMeta(META.cursor, 0);
    return true;
  }

  // ---- Push ------------------------------------------------------------------

  private nextBatch(): Cell[] {
    const e = this.engine;
    if (this.skipped.size === 0) return e.dirtyCells(PUSH_BATCH);
    const batch: Cell[] = [];
    for (const cell of e.dirtyCells(PUSH_BATCH + this.skipped.size)) {
      if (this.skipped.has(cellKey(cell.t, cell.id, cell.f))) continue;
      batch.push(cell);
      if (batch.length === PUSH_BATCH) break;
    }
    return batch;
  }

  private async pushLoop(): Promise<void> {
    const e = this.engine;
    while (!this.holdInForce()) {
      this.stopIfQuarantined();
      if (e.syncHeld() && !this.awaited) {
        // The engine puts requested runs off (an import is writing): this one stops pushing and runs again after.
        e.requestSync();
        return;
      }
      const batch = this.nextBatch();
      if (batch.length === 0) return;
      const changes: Change[] = batch.map((c) => ({ t: c.t, id: c.id, f: c.f, v: c.v, h: c.h }));
      let raw: unknown;
      try {
        raw = await e.timed(() => e.transport.push(changes, e.epoch));
      } catch (error) {
        const hold = holdFor(error, e.physical());
        if (hold) {
          this.holdPushes(hold);
          return;
        }
        if (error instanceof HttpError && error.status === 409 && error.message === "epoch_mismatch") {
          await this.epochMismatch(error);
          continue;
        }
        if (error instanceof HttpError && error.status === 400 && (await this.dropRefused(batch, error))) continue;
        throw error;
      }
      if (this.state.hold) this.clearHold();
      const reply = readPushReply(raw);
      await this.checkReplyAccount(reply);
      if (reply.epoch !== null && (await this.checkEpoch(reply.epoch))) continue;
      await this.settleBatch(batch, reply.rejected);
    }
  }

  /** The pushed epoch is outdated: adopt the service's and push everything, unless it serves another account. */
  private async epochMismatch(error: HttpError): Promise<void> {
    const e = this.engine;
    const account = error.body?.account;
    const epoch = error.body?.epoch;
    if (typeof account !== "string" || account !== e.account) {
      throw this.stopFor(typeof account === "string" ? account : null);
    }
    // The same epoch again would loop for ever: the reply is wrong, so the run fails.
    if (typeof epoch !== "string" || epoch === e.epoch) throw error;
    await this.checkEpoch(epoch);
    this.confirm();
  }

  /**
   * A push refused as a whole for some of its cells (the rest were kept):
   * those cells are dropped from the queue like rejected ones, keeping their
   * local values, and the rest is pushed again. False when the refusal names
   * none of the batch, so the run fails instead of sending it again for ever.
   */
  private async dropRefused(batch: readonly Cell[], error: HttpError): Promise<boolean> {
    const e = this.engine;
    const named = new Set(readRefusedCells(error.body).map((r) => `${cellKey(r.t, r.id, r.f)}\u0000${r.h}`));
    const dropped: CellClock[] = [];
    for (const c of batch) {
      if (named.has(`${cellKey(c.t, c.id, c.f)}\u0000${c.h}`)) dropped.push({ t: c.t, id: c.id, f: c.f, h: c.h });
    }
    if (dropped.length === 0) return false;
    this.change({ lastError: `server rejected a change: ${error.message}` });
    await e.store.markClean(dropped);
    e.markCleanInMemory(dropped);
    return true;
  }

  /** Handles the refusals of one pushed batch, then marks the batch clean. */
  private async settleBatch(batch: readonly Cell[], rejected: ReturnType<typeof readPushReply>["rejected"]): Promise<void> {
    const e = this.engine;
    const restamped: Cell[] = [];
    const refusedStamps: CellClock[] = [];
    for (const r of rejected) {
      const cell = e.cellOf(r.t, r.id, r.f);
      if (!cell || cell.h !== r.h) continue;
      if (r.reason === REJECT_DELETED_FOREVER) {
        if (r.f === DELETED_AT && cell.v === null) this.refused(r.t, r.id);
      } else if (r.reason === REJECT_FAR_FUTURE) {
        const key = cellKey(r.t, r.id, r.f);
        const times = this.restamps.get(key) ?? 0;
        if (times < MAX_RESTAMPS) {
          // The same reply has corrected the clock, so a fresh stamp is in range.
          this.restamps.set(key, times + 1);
          restamped.push({ ...cell, h: e.clock.now() });
          refusedStamps.push({ t: r.t, id: r.id, f: r.f, h: r.h });
        } else {
          // Kept dirty for the next run rather than dropped.
          this.skipped.add(key);
          this.change({ lastError: `server rejected a change: ${r.reason}` });
        }
      } else {
        this.change({ lastError: `server rejected a change: ${r.reason}` });
      }
    }
    if (restamped.length) {
      // The smaller stamp must replace the refused one in the local store too.
      e.giveUpStamps(refusedStamps);
      e.applyCells(restamped);
      await e.saveCells(restamped);
      await e.saveClock();
    }
    const pushed: CellClock[] = [];
    for (const c of batch) {
      if (!this.skipped.has(cellKey(c.t, c.id, c.f))) pushed.push({ t: c.t, id: c.id, f: c.f, h: c.h });
    }
    await e.store.markClean(pushed);
    e.markCleanInMemory(pushed);
  }

  private refused(type: string, id: string): void {
    try {
      this.engine.onRefused?.(type, id);
    } catch (error) {
      console.error("Hollyvane: the refused-write handler failed", error);
    }
  }

  // ---- Pull ------------------------------------------------------------------

  private async pullLoop(): Promise<void> {
    const e = this.engine;
    for (;;) {
      this.stopIfQuarantined();
      const reply = readPullReply(await e.timed(() => e.transport.pull(e.cursor)));
      await this.checkReplyAccount(reply);
      if (reply.epoch !== null && (await this.checkEpoch(reply.epoch))) {
        // A fresh pass pushes everything and pulls from 0.
        this.again = true;
        return;
      }
      const changed = this.applyPulled(reply.changes);
      if (changed.length) await e.saveCells(changed);
      // Never backwards within one epoch, and a page that does not move the
      // cursor ends the loop instead of asking for the same page for ever.
      const advanced = reply.cursor > e.cursor;
      if (advanced) {
        await e.store.setMeta(META.cursor, reply.cursor);
        e.cursor = reply.cursor;
      }
      await e.saveClock();
      if (changed.length) e.notify(false);
      if (!reply.more || !advanced) return;
    }
  }

  /**
   * Applies one page of pulled changes in reply order; returns every cell
   * that changed. A value nested too deep for this device is skipped and
   * reported: it is never a reason to stop pulling.
   */
  private applyPulled(changes: readonly Change[]): Cell[] {
    const e = this.engine;
    const out = new Map<string, Cell>();
    const purged: Change[] = [];
    const tooDeep: Change[] = [];
    for (const c of changes) {
      e.clock.observe(c.h);
      if (nestedDeeperThan(c.v)) {
        tooDeep.push(c);
        continue;
      }
      const key = cellKey(c.t, c.id, c.f);
      const local = out.get(key) ?? e.cellOf(c.t, c.id, c.f);
      if (!local || c.h > local.h) out.set(key, { t: c.t, id: c.id, f: c.f, v: c.v, h: c.h, dirty: 0 });
      else if (c.h === local.h && local.dirty) out.set(key, { ...local, dirty: 0 });
      if (c.f === PURGED_AT && c.v !== null) purged.push(c);
    }
    if (tooDeep.length > 0) {
      const [one] = tooDeep;
      const reason =
        tooDeep.length === 1
          ? new ValueTooDeepError(one!.t, one!.id, one!.f).message
          : `their values are nested deeper than ${MAX_VALUE_DEPTH} levels`;
      e.reportUnsavable(tooDeep, reason);
    }
    e.applyCells([...out.values()]);
    for (const p of purged) {
      for (const cell of e.scrub(p.t, p.id)) out.set(cellKey(cell.t, cell.id, cell.f), cell);
    }
    return [...out.values()];
  }
}
