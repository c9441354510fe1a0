// The record engine holds every cell of the open replica in memory, groups
// them into records, and turns each write into stamped cells that are applied
// and announced at once, then saved to the local store and synced.
import { v7 as uuidv7 } from "uuid";
import { cellKey, type Cell, type CellClock } from "./cell";
import { HybridClock, systemTime, type TimeSource } from "./clock";
import { checkSyncNames } from "./names";
import {
  CREATED_AT,
  DELETED_AT,
  PURGED_AT,
  isPurgedRecord,
  type EngineRecord,
  type RecordWrite,
} from "./record";
import { META, type CellStore } from "./store";
import { ValueTooDeepError, nestedDeeperThan } from "./values";
import { WriteHooks, type WriteHook } from "./writeHooks";
import { errorText } from "../../lib/errorText";
import { Holds } from "../../lib/holds";
import { markStep, timed } from "../../lib/timing";

/** Called after every change; `local` is true right after a local write. */
export type EngineListener = (local: boolean) => void;

export interface WriteOptions {
  /** false skips the write hooks (undo, and hooks' own bookkeeping). */
  hooks?: boolean;
}

export interface ManyOptions extends WriteOptions {
  /** Called after each write's own cells are applied, with the record as it stood before them. */
  onWrite?: (
    type: string,
    id: string,
    fields: { readonly [field: string]: unknown },
    previous: EngineRecord | undefined,
  ) => void;
}

/** The service calls the sync client makes; replies are checked by the client. */
export interface SyncTransport {
  push(changes: readonly Omit<Cell, "dirty">[], epoch: string | null): Promise<unknown>;
  pull(since: number, limit?: number): Promise<unknown>;
}

/** A transport for replicas that never sync (tests, benchmarks, before sign-in). */
export const offlineTransport: SyncTransport = {
  push: () => Promise.reject(new Error("offline")),
  pull: () => Promise.reject(new Error("offline")),
};

type FieldMap = { readonly [field: string]: unknown };

/** Cells this device could not keep: set aside by the local store, or pulled and too deep to hold. */
export interface UnsavableReport {
  readonly cells: readonly CellClock[];
  /** Why, in the words of the refusal. */
  readonly reason: string;
}

/**
 * Failed parts of a save that may be cut apart before the failure counts as
 * the store's own rather than a few cells': failing stores fail every part,
 * so this bounds the tries to a few dozen however large the save.
 */
const MAX_PARTS_FAILED = 32;
/**
 * The stored offset is only read at the next start, until the first reply
 * corrects it; a change smaller than this is not worth a write per request.
 */
export const OFFSET_STORE_STEP = 1000;

/** How many changed records the engine remembers for `changedSince`; older ones are forgotten. */
export const CHANGE_LOG_LIMIT = 20000;

/** A record some applied cells changed. */
export interface RecordChange {
  type: string;
  id: string;
}

/** A record's changes gathered while a batch of cells is applied. */
interface PendingRecord {
  t: string;
  id: string;
  fields: { [f: string]: unknown };
  clocks: { [f: string]: string };
}


/**
 * A stored cell checked before use: the desktop's cells come over the bridge.
 * A row already in a cell's form is used as it is: opening a replica reads
 * every row, and a copy of each would double what the start allocates. The
 * engine keeps the values of a cell, never the cell object.
 */
export function readCell(raw: unknown): Cell | undefined {
  if (typeof raw !== "object" || raw === null) return undefined;
  const c = raw as { [k: string]: unknown };
  if (typeof c.t !== "string" || typeof c.id !== "string" || typeof c.f !== "string") return undefined;
  if (typeof c.h !== "string") return undefined;
  if (c.v !== undefined && (c.dirty === 0 || c.dirty === 1)) return raw as Cell;
  return { t: c.t, id: c.id, f: c.f, v: c.v === undefined ? null : c.v, h: c.h, dirty: c.dirty ? 1 : 0 };
}

export class RecordEngine {
  readonly store: CellStore;
  readonly transport: SyncTransport;
  readonly physical: TimeSource;
  readonly clock: HybridClock;
  /**
   * Type → id → record, in the order the records were first met. A record
   * holds every cell's value and stamp; the dirty flags are kept apart.
   */
  readonly entities = new Map<string, Map<string, EngineRecord>>();
  readonly listeners = new Set<EngineListener>();
  /** Raised with every notification. */
  version = 0;
  /** Raised with every cell applied. */
  recordsVersion = 0;
  /** Type → recordsVersion after the last cell applied to that type. */
  readonly typeVersions = new Map<string, number>();
  /** This engine's write hooks; `addWriteHook` adds one. */
  readonly writeHooks = new WriteHooks();

  // The records each batch of cells changed, oldest first, with the
  // recordsVersion after their batch: what lets a derived view follow the
  // changes instead of reading every record again. Bounded; `logFloor` is
  // the newest version no longer covered.
  private logVersions: number[] = [];
  private logTypes: string[] = [];
  private logIds: string[] = [];
  private logFloor = 0;

  // Sync position and identity, loaded from the replica's meta keys.
  cursor = 0;
  epoch: string | null = null;
  account: string | null = null;
  restorePending: string | null = null;

  onBind: ((account: string) => void | Promise<void>) | null = null;
  onRefused: ((type: string, id: string) => void) | null = null;
  onSyncError: ((error: unknown) => void) | null = null;

  /**
   * The sync client's run, installed by the sync module. Until one is
   * installed, syncing does nothing and the replica is simply kept locally.
   */
  private syncRunner: ((awaited: boolean) => Promise<void>) | null = null;
  /** Holds on requested runs (`holdSync`), and whether one was asked for meanwhile. */
  private readonly syncHolds = new Holds(() => {
    if (!this.syncWanted) return;
    this.syncWanted = false;
    this.requestSync();
  });
  private syncWanted = false;

  /**
   * Why the last save to the local store failed, or null once everything is
   * saved. The frame shows it; saving is retried on the next write or sync.
   */
  saveError: string | null = null;

  /** Type → id → fields whose cells are dirty. */
  private readonly dirty = new Map<string, Map<string, Set<string>>>();
  private dirtyCount = 0;
  private cellTotal = 0;
  /** Cells whose save failed: key → the cell's key parts and the newest stamp not yet stored. */
  private readonly unsaved = new Map<string, CellClock>();
  private clockUnsaved = false;
  /** The clock stamp and offset last read from or written to the store (null: not known). */
  private storedClock: string | null = null;
  private storedOffset: number | null = null;
  /**
   * Cells the local store refused on their own while it saved others: key →
   * the refused stamp. Tried again only once the cell changes.
   */
  private readonly setAside = new Map<string, CellClock>();
  /**
   * Stamps this device took back after the service refused them, by cell
   * key, until a save of that cell succeeds: the local store may still hold
   * the refused stamp, and must let the smaller one replace it.
   */
  private readonly givenUp = new Map<string, CellClock>();
  private unsavableHandler: ((report: UnsavableReport) => void) | null = null;
  /** Reports made while no handler was installed. */
  private unreported: UnsavableReport[] = [];

  constructor(store: CellStore, transport: SyncTransport, device: string, physical: TimeSource = systemTime) {
    this.store = store;
    this.transport = transport;
    this.physical = physical;
    this.clock = new HybridClock(device, physical);
  }

  /** Opens an engine over a replica: loads its cells and sync position, and scrubs purged records. */
  static async open(
    store: CellStore,
    transport: SyncTransport,
    device: string,
    physical: TimeSource = systemTime,
  ): Promise<RecordEngine> {
    const engine = new RecordEngine(store, transport, device, physical);
    // The position and identity are asked for beside the cells rather than
    // after them: on the desktop each is a round trip that would wait for
    // the decoding. A failed read of the cells is still the error shown.
    const meta = Promise.all([
      store.getMeta(META.cursor),
      store.getMeta(META.epoch),
      store.getMeta(META.accountId),
      store.getMeta(META.restorePending),
      store.getMeta(META.clock),
      store.getMeta(META.offset),
    ]);
    meta.catch(() => undefined);
    const stored = await store.allCells();
    markStep("engine:read");
    timed("engine:apply cells", () => {
      const cells: Cell[] = [];
      let damaged = 0;
      for (const raw of stored) {
        const cell = readCell(raw);
        if (cell) cells.push(cell);
        else damaged++;
      }
      if (damaged) console.warn(`Hollyvane: skipped ${damaged} unreadable cell(s) in the local store`);
      engine.applyCells(cells);
    });

    const [cursor, epoch, account, restorePending, clock, offset] = await meta;
    engine.cursor = typeof cursor === "number" && Number.isFinite(cursor) && cursor >= 0 ? cursor : 0;
    engine.epoch = typeof epoch === "string" ? epoch : null;
    engine.account = typeof account === "string" ? account : null;
    engine.restorePending = typeof restorePending === "string" ? restorePending : null;
    engine.clock.load(typeof clock === "string" ? clock : undefined, offset);
    engine.storedOffset = typeof offset === "number" && Number.isFinite(offset) ? offset : null;

    const scrubbed = timed("engine:scrub", () => engine.scrubAll());
    if (scrubbed.length) {
      // A failed save is kept in saveError and retried; the replica still opens.
      await engine.saveCells(scrubbed).catch(() => undefined);
    }
    return engine;
  }

  // ---- Reading ---------------------------------------------------------------

  /** The record, or undefined when it has no cell or was deleted forever. Trashed records are returned. */
  get(type: string, id: string): EngineRecord | undefined {
    const record = this.entities.get(type)?.get(id);
    return record && !isPurgedRecord(record) ? record : undefined;
  }

  /** Every record of a type that was not deleted forever, trashed ones included. */
  all(type: string): EngineRecord[] {
    const out: EngineRecord[] = [];
    const byId = this.entities.get(type);
    if (!byId) return out;
    for (const record of byId.values()) if (!isPurgedRecord(record)) out.push(record);
    return out;
  }

  isPurged(type: string, id: string): boolean {
    const record = this.entities.get(type)?.get(id);
    return record !== undefined && isPurgedRecord(record);
  }

  purgedIds(type: string): string[] {
    const out: string[] = [];
    const byId = this.entities.get(type);
    if (!byId) return out;
    for (const record of byId.values()) if (isPurgedRecord(record)) out.push(record.id);
    return out;
  }

  recordsVersionOf(type: string): number {
    return this.typeVersions.get(type) ?? 0;
  }

  /**
   * The records changed after `version` (a `recordsVersion` read earlier),
   * oldest first; a record changed by several batches is listed once per
   * batch. Null when the engine no longer remembers that far back.
   */
  changedSince(version: number): RecordChange[] | null {
    if (version < this.logFloor) return null;
    const versions = this.logVersions;
    let lo = 0;
    let hi = versions.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (versions[mid]! <= version) lo = mid + 1;
      else hi = mid;
    }
    const out: RecordChange[] = [];
    for (let i = lo; i < versions.length; i++) out.push({ type: this.logTypes[i]!, id: this.logIds[i]! });
    return out;
  }

  private logChanges(touched: readonly { t: string; id: string }[]): void {
    if (touched.length > CHANGE_LOG_LIMIT) {
      // A batch this large (opening a replica, a first sync) is read whole by anyone following.
      this.logFloor = this.recordsVersion;
      this.logVersions = [];
      this.logTypes = [];
      this.logIds = [];
      return;
    }
    for (const c of touched) {
      this.logVersions.push(this.recordsVersion);
      this.logTypes.push(c.t);
      this.logIds.push(c.id);
    }
    // Trimmed in halves, so a long run of writes costs a copy now and then, not one per batch.
    if (this.logVersions.length > 2 * CHANGE_LOG_LIMIT) {
      const drop = this.logVersions.length - CHANGE_LOG_LIMIT;
      this.logFloor = this.logVersions[drop - 1]!;
      this.logVersions = this.logVersions.slice(drop);
      this.logTypes = this.logTypes.slice(drop);
      this.logIds = this.logIds.slice(drop);
    }
  }

  /** Number of dirty cells. */
  pendingCount(): number {
    return this.dirtyCount;
  }

  /** Whether the replica holds any cell at all. */
  hasCells(): boolean {
    return this.cellTotal > 0;
  }

  /** Number of cells held. */
  cellCount(): number {
    return this.cellTotal;
  }

  /** The cell of one field (purged records included), or undefined. */
  cellOf(t: string, id: string, f: string): Cell | undefined {
    const record = this.entities.get(t)?.get(id);
    if (!record || !Object.prototype.hasOwnProperty.call(record.clocks, f)) return undefined;
    return { t, id, f, v: record.fields[f], h: record.clocks[f]!, dirty: this.isDirty(t, id, f) ? 1 : 0 };
  }

  /**
   * Up to `limit` dirty cells: by type and record in the order they first
   * had a dirty cell, then by field.
   */
  dirtyCells(limit = Infinity): Cell[] {
    const out: Cell[] = [];
    for (const [t, byId] of this.dirty) {
      for (const [id, fields] of byId) {
        for (const f of fields) {
          const cell = this.cellOf(t, id, f);
          if (cell) out.push(cell);
          if (out.length >= limit) return out;
        }
      }
    }
    return out;
  }

  /** Server-corrected time in milliseconds. */
  now(): number {
    return this.clock.corrected();
  }

  subscribe(listener: EngineListener): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  /** Raises `version` and calls every listener. A failing listener never breaks the write that notified. */
  notify(local: boolean): void {
    this.version++;
    for (const listener of [...this.listeners]) {
      try {
        listener(local);
      } catch (error) {
        console.error("Hollyvane: an engine listener failed", error);
      }
    }
  }

  // ---- Writing ---------------------------------------------------------------

  /** Adds a write hook to this engine; returns its removal. */
  addWriteHook(hook: WriteHook): () => void {
    return this.writeHooks.add(hook);
  }

  /**
   * Writes some fields of one record. Applied and announced before this
   * returns; the promise settles once stored. A value nested too deep for a
   * cell refuses the whole write before anything is applied.
   */
  set(type: string, id: string, fields: FieldMap, options: WriteOptions = {}): Promise<void> {
    try {
      checkValues(type, id, fields);
    } catch (error) {
      return Promise.reject(error);
    }
    checkSyncNames(type, fields);
    if (this.isPurged(type, id)) {
      this.onRefused?.(type, id);
      return Promise.resolve();
    }
    // Follow-ups are stamped and applied first, so they carry smaller stamps.
    const followUps: Promise<void>[] = [];
    if (options.hooks !== false) {
      for (const w of this.writeHooks.run(this, type, id, fields)) followUps.push(this.set(w.type, w.id, w.fields));
    }
    const cells = this.stamp(type, id, fields);
    if (cells.length === 0) return Promise.allSettled(followUps).then(() => undefined);
    this.applyCells(cells);
    this.notify(true);
    return this.finishWrite(cells, followUps);
  }

  /** Writes a list of records as one batch: one notification, one store write. */
  setMany(writes: readonly RecordWrite[], options: ManyOptions = {}): Promise<void> {
    const made: Cell[] = [];
    const hooks = options.hooks !== false;
    const stage = (type: string, id: string, fields: FieldMap): void => {
      checkValues(type, id, fields);
      checkSyncNames(type, fields);
      if (this.isPurged(type, id)) {
        this.onRefused?.(type, id);
        return;
      }
      if (hooks) for (const w of this.writeHooks.run(this, type, id, fields)) stage(w.type, w.id, w.fields);
      const previous = this.get(type, id);
      const cells = this.stamp(type, id, fields);
      this.applyCells(cells);
      made.push(...cells);
      options.onWrite?.(type, id, fields, previous);
    };
    let failure: { error: unknown } | undefined;
    try {
      for (const w of writes) stage(w.type, w.id, w.fields);
    } catch (error) {
      // What was applied is still announced and saved; the caller learns of the failure.
      failure = { error };
    }
    if (made.length === 0) return failure ? Promise.reject(failure.error) : Promise.resolve();
    this.notify(true);
    const saved = this.finishWrite(made, []);
    if (failure) {
      saved.catch(() => undefined);
      return Promise.reject(failure.error);
    }
    return saved;
  }

  /** Creates a record under a new time-ordered id; resolves with the id once stored. */
  async create(type: string, fields: FieldMap): Promise<string> {
    const id = uuidv7();
    await this.set(type, id, { [CREATED_AT]: this.now(), [DELETED_AT]: null, ...fields });
    return id;
  }

  /** Moves a record to the trash. */
  remove(type: string, id: string): Promise<void> {
    return this.set(type, id, { [DELETED_AT]: this.now() });
  }

  /** Takes a record out of the trash. */
  restore(type: string, id: string): Promise<void> {
    return this.set(type, id, { [DELETED_AT]: null });
  }

  /**
   * Installs (or, with null, removes) the run that `sync` calls; `awaited`
   * says a caller waits on it (`sync`) rather than asked for it (`requestSync`).
   */
  setSyncRunner(run: ((awaited: boolean) => Promise<void>) | null): void {
    this.syncRunner = run;
  }

  /** Runs a sync and swallows its error (the error stays in the sync state). Put off while held. */
  requestSync(): void {
    if (this.syncHolds.held) {
      this.syncWanted = true;
      return;
    }
    this.runSync(false).catch(() => undefined);
  }

  /** Retries any failed save, then runs the sync client, when one is installed; held or not. */
  sync(): Promise<void> {
    return this.runSync(true);
  }

  /**
   * Puts off requested sync runs until the returned release is called: a
   * long run of writes (an import) then saves without a push, and the
   * marking clean after it, competing for the local store after every
   * batch. A run asked for meanwhile runs once, at the last release. A
   * caller awaiting `sync` is not held.
   */
  holdSync(): () => void {
    return this.syncHolds.take();
  }


  /** Whether requested sync runs are being put off. */
  syncHeld(): boolean {
    return this.syncHolds.held;
  }

  private async runSync(awaited: boolean): Promise<void> {
    if (this.unsaved.size || this.clockUnsaved) await this.retrySave().catch(() => undefined);
    if (this.syncRunner) await this.syncRunner(awaited);
  }

  /**
   * Times a service call to correct the clock's offset from the reply's
   * `server_now`, then stores the offset. A failed call corrects nothing.
   */
  async timed<T>(call: () => Promise<T>): Promise<T> {
    const sentAt = this.physical();
    const reply = await call();
    const serverNow =
      typeof reply === "object" && reply !== null ? (reply as { server_now?: unknown }).server_now : undefined;
    this.clock.sync(serverNow, sentAt, this.physical());
    const offset = this.clock.offset;
    if (this.storedOffset === null || Math.abs(offset - this.storedOffset) >= OFFSET_STORE_STEP) {
      await this.store.setMeta(META.offset, offset);
      this.storedOffset = offset;
    }
    return reply;
  }

  // ---- Primitives for the sync client ----------------------------------------

  /**
   * Applies cells in memory: raises the versions, stores each cell under its
   * key and replaces each touched record by a new object. Does not notify.
   */
  applyCells(cells: readonly Cell[]): void {
    if (cells.length === 0) return;
    // Changes are gathered per record first, so that a record gets one new
    // object per batch. Cells of one record usually come together.
    const touched: PendingRecord[] = [];
    const index = new Map<string, Map<string, PendingRecord>>();
    let change: PendingRecord | undefined;
    for (const cell of cells) {
      this.recordsVersion++;
      this.typeVersions.set(cell.t, this.recordsVersion);
      if (!change || change.t !== cell.t || change.id !== cell.id) {
        let byId = index.get(cell.t);
        if (!byId) {
          byId = new Map();
          index.set(cell.t, byId);
        }
        change = byId.get(cell.id);
        if (!change) {
          change = { t: cell.t, id: cell.id, fields: {}, clocks: {} };
          byId.set(cell.id, change);
          touched.push(change);
        }
      }
      if (cell.f === "__proto__") {
        // An own field of that name, never the object's prototype.
        Object.defineProperty(change.fields, cell.f, { value: cell.v, enumerable: true, writable: true, configurable: true });
        Object.defineProperty(change.clocks, cell.f, { value: cell.h, enumerable: true, writable: true, configurable: true });
      } else {
        change.fields[cell.f] = cell.v;
        change.clocks[cell.f] = cell.h;
      }
      if (cell.dirty) this.setDirty(cell.t, cell.id, cell.f);
      else if (this.dirtyCount > 0) this.clearDirty(cell.t, cell.id, cell.f);
    }
    for (const c of touched) {
      let byId = this.entities.get(c.t);
      if (!byId) {
        byId = new Map();
        this.entities.set(c.t, byId);
      }
      const previous = byId.get(c.id);
      for (const f in c.clocks) {
        if (!previous || !Object.prototype.hasOwnProperty.call(previous.clocks, f)) this.cellTotal++;
      }
      // The gathered objects are fresh, so a new record can keep them as they are.
      byId.set(c.id, {
        id: c.id,
        type: c.t,
        fields: previous ? { ...previous.fields, ...c.fields } : c.fields,
        clocks: previous ? { ...previous.clocks, ...c.clocks } : c.clocks,
      });
    }
    this.logChanges(touched);
  }

  /** Clears the dirty flag in memory of each cell that still carries the pushed stamp. */
  markCleanInMemory(pushed: readonly CellClock[]): void {
    for (const p of pushed) {
      if (this.entities.get(p.t)?.get(p.id)?.clocks[p.f] === p.h) this.clearDirty(p.t, p.id, p.f);
    }
  }

  /** Sets every cell dirty in memory (after the service's data was restored). */
  markAllDirtyInMemory(): void {
    for (const [t, byId] of this.entities) {
      for (const [id, record] of byId) for (const f of Object.keys(record.clocks)) this.setDirty(t, id, f);
    }
  }

  /**
   * Scrubs a record deleted forever: its content is cleared, clean, under the
   * old stamps, so nothing is sent to the service. Returns the changed cells.
   */
  scrub(type: string, id: string): Cell[] {
    const record = this.entities.get(type)?.get(id);
    if (!record || !isPurgedRecord(record)) return [];
    const purgedAt = record.fields[PURGED_AT];
    const changed: Cell[] = [];
    for (const field of Object.keys(record.clocks)) {
      const cell = this.cellOf(type, id, field);
      if (!cell) continue;
      if (field === DELETED_AT) {
        if (cell.v === null || cell.v === undefined) changed.push({ ...cell, v: purgedAt, dirty: 0 });
      } else if (field !== CREATED_AT && field !== PURGED_AT) {
        if (cell.v !== null || cell.dirty) changed.push({ ...cell, v: null, dirty: 0 });
      }
    }
    this.applyCells(changed);
    return changed;
  }

  /** Scrubs every purged record; returns the changed cells. */
  scrubAll(): Cell[] {
    const changed: Cell[] = [];
    for (const [type, byId] of this.entities) {
      for (const record of [...byId.values()]) {
        if (isPurgedRecord(record)) changed.push(...this.scrub(type, record.id));
      }
    }
    return changed;
  }

  /**
   * Saves cells with one store write, together with any cells whose earlier
   * save failed. When the store refuses the write, the cells are saved in
   * parts: cells it refuses on their own while it takes the others are set
   * aside and reported, so one cell never holds up the rest. A store that
   * takes none of them is failing as a whole: that is kept in `saveError`
   * (and announced) until a later save succeeds, and the promise rejects.
   */
  async saveCells(cells: readonly Cell[]): Promise<void> {
    const batch = this.withUnsaved(cells);
    if (batch.length === 0) return;
    try {
      await this.putCells(batch);
    } catch (error) {
      const parts = batch.length > 1 ? await this.saveInParts(batch) : null;
      if (!parts) {
        this.saveFailed(batch, error);
        throw error;
      }
      this.saved(parts.saved);
      this.putAside(parts.refused);
      return;
    }
    this.saved(batch);
  }

  /**
   * Takes back stamps the service refused, before their cells are saved
   * again with smaller ones: until then, the local store's copy carrying
   * one of them must not win over what this device writes next.
   */
  giveUpStamps(refused: readonly CellClock[]): void {
    for (const { t, id, f, h } of refused) {
      const key = cellKey(t, id, f);
      const known = this.givenUp.get(key);
      // The greatest one is what the store may still hold.
      if (known === undefined || h > known.h) this.givenUp.set(key, { t, id, f, h });
    }
  }

  /** Stores the clock's last stamp. */
  async saveClock(): Promise<void> {
    const stamp = this.clock.last();
    // A sync pass that moved nothing need not write the same stamp again.
    if (stamp === this.storedClock && !this.clockUnsaved) return;
    try {
      await this.store.setMeta(META.clock, stamp);
      this.storedClock = stamp;
    } catch (error) {
      this.clockUnsaved = true;
      this.reportSaveFailure(error);
      throw error;
    }
    this.clockUnsaved = false;
    this.clearSaveErrorIfDone();
  }

  /**
   * Installs (or, with null, removes) the handler of cells this device could
   * not keep. Reports made while none was installed go to the first one.
   */
  setUnsavableHandler(handler: ((report: UnsavableReport) => void) | null): void {
    this.unsavableHandler = handler;
    if (!handler) return;
    const waiting = this.unreported;
    this.unreported = [];
    for (const report of waiting) this.deliver(report);
  }

  /** Reports cells this device could not keep, once. */
  reportUnsavable(cells: readonly CellClock[], reason: string): void {
    if (cells.length === 0) return;
    console.warn(`Hollyvane: ${cells.length} change(s) could not be kept on this device: ${reason}`);
    const report: UnsavableReport = { cells: cells.map(({ t, id, f, h }) => ({ t, id, f, h })), reason };
    if (this.unsavableHandler) this.deliver(report);
    else this.unreported.push(report);
  }

  /** Saves again whatever could not be saved before. */
  async retrySave(): Promise<void> {
    if (this.unsaved.size) await this.saveCells([]);
    if (this.clockUnsaved) await this.saveClock();
  }

  // ---- Internals -------------------------------------------------------------

  /**
   * One cell per field in the object's order, each with its own fresh stamp,
   * which always sorts after the stamp of the value it replaces.
   */
  private stamp(type: string, id: string, fields: FieldMap): Cell[] {
    const cells: Cell[] = [];
    const clocks = this.entities.get(type)?.get(id)?.clocks;
    for (const [f, v] of Object.entries(fields)) {
      const previous = clocks && Object.prototype.hasOwnProperty.call(clocks, f) ? clocks[f] : undefined;
      cells.push({ t: type, id, f, v: v === undefined ? null : v, h: this.clock.nowAfter(previous), dirty: 1 });
    }
    return cells;
  }

  private async finishWrite(cells: readonly Cell[], followUps: Promise<void>[]): Promise<void> {
    // A follow-up that failed to save is retried with this write's cells.
    if (followUps.length) await Promise.allSettled(followUps);
    await this.saveCells(cells);
    await this.saveClock();
    this.requestSync();
  }

  private isDirty(t: string, id: string, f: string): boolean {
    return this.dirtyCount > 0 && this.dirty.get(t)?.get(id)?.has(f) === true;
  }

  private setDirty(t: string, id: string, f: string): void {
    let byId = this.dirty.get(t);
    if (!byId) {
      byId = new Map();
      this.dirty.set(t, byId);
    }
    let fields = byId.get(id);
    if (!fields) {
      fields = new Set();
      byId.set(id, fields);
    }
    if (fields.has(f)) return;
    fields.add(f);
    this.dirtyCount++;
  }

  private clearDirty(t: string, id: string, f: string): void {
    const byId = this.dirty.get(t);
    const fields = byId?.get(id);
    if (!fields?.delete(f)) return;
    this.dirtyCount--;
    if (fields.size === 0) {
      byId!.delete(id);
      if (byId!.size === 0) this.dirty.delete(t);
    }
  }

  /** One store write, naming the stamps given up for these cells, if any. */
  private putCells(cells: readonly Cell[]): Promise<void> {
    if (this.givenUp.size === 0) return this.store.putCells(cells);
    const givenUp: CellClock[] = [];
    for (const c of cells) {
      const refused = this.givenUp.get(cellKey(c.t, c.id, c.f));
      if (refused) givenUp.push(refused);
    }
    return givenUp.length ? this.store.putCells(cells, givenUp) : this.store.putCells(cells);
  }

  /** The cells with any cells whose earlier save failed; a cell set aside is left out until it changes. */
  private withUnsaved(cells: readonly Cell[]): Cell[] {
    const fresh = this.setAside.size === 0 ? [...cells] : cells.filter((c) => !this.isSetAside(c));
    if (this.unsaved.size === 0) return fresh;
    const inBatch = new Set(fresh.map((c) => cellKey(c.t, c.id, c.f)));
    const earlier: Cell[] = [];
    for (const [key, at] of this.unsaved) {
      if (inBatch.has(key)) continue;
      const cell = this.cellOf(at.t, at.id, at.f);
      if (cell && !this.isSetAside(cell)) earlier.push(cell);
    }
    return [...earlier, ...fresh];
  }

  private isSetAside(cell: Cell): boolean {
    return this.setAside.get(cellKey(cell.t, cell.id, cell.f))?.h === cell.h;
  }

  /**
   * Saves a refused batch in halves, and the halves of each half that fails,
   * level by level, down to single cells. Returns what was saved and the
   * cells refused on their own, or null when nothing at all was saved before
   * MAX_PARTS_FAILED parts failed: then the store, not a cell, is failing.
   */
  private async saveInParts(batch: readonly Cell[]): Promise<{ saved: Cell[]; refused: { cell: Cell; error: unknown }[] } | null> {
    const saved: Cell[] = [];
    const refused: { cell: Cell; error: unknown }[] = [];
    let failedParts = 0;
    let level = halves(batch);
    while (level.length > 0) {
      const next: Cell[][] = [];
      for (const part of level) {
        try {
          await this.putCells(part);
          saved.push(...part);
        } catch (error) {
          if (saved.length === 0 && ++failedParts > MAX_PARTS_FAILED) return null;
          if (part.length === 1) refused.push({ cell: part[0]!, error });
          else next.push(...halves(part));
        }
      }
      level = next;
    }
    if (saved.length === 0) return null;
    // Reported in the order the cells were written.
    const order = new Map(batch.map((cell, i) => [cell, i]));
    refused.sort((a, b) => order.get(a.cell)! - order.get(b.cell)!);
    return { saved, refused };
  }

  /** Sets refused cells aside until they change, and reports them once per reason. */
  private putAside(refused: readonly { cell: Cell; error: unknown }[]): void {
    const byReason = new Map<string, CellClock[]>();
    for (const { cell, error } of refused) {
      const key = cellKey(cell.t, cell.id, cell.f);
      const clock = { t: cell.t, id: cell.id, f: cell.f, h: cell.h };
      this.setAside.set(key, clock);
      if (this.unsaved.get(key)?.h === cell.h) this.unsaved.delete(key);
      const reason = errorText(error);
      const list = byReason.get(reason);
      if (list) list.push(clock);
      else byReason.set(reason, [clock]);
    }
    for (const [reason, cells] of byReason) this.reportUnsavable(cells, reason);
    this.clearSaveErrorIfDone();
  }

  private deliver(report: UnsavableReport): void {
    try {
      this.unsavableHandler?.(report);
    } catch (error) {
      console.error("Hollyvane: the unsavable-change handler failed", error);
    }
  }

  private saveFailed(batch: readonly Cell[], error: unknown): void {
    for (const cell of batch) {
      const key = cellKey(cell.t, cell.id, cell.f);
      const known = this.unsaved.get(key);
      if (known === undefined || cell.h > known.h) this.unsaved.set(key, { t: cell.t, id: cell.id, f: cell.f, h: cell.h });
    }
    // The clock's position that goes with these stamps was not stored either.
    this.clockUnsaved = true;
    this.reportSaveFailure(error);
  }

  private saved(batch: readonly Cell[]): void {
    if (this.unsaved.size === 0 && this.setAside.size === 0 && this.givenUp.size === 0) return;
    for (const cell of batch) {
      const key = cellKey(cell.t, cell.id, cell.f);
      this.givenUp.delete(key);
      const known = this.unsaved.get(key);
      // Saving a cell's newer write covers the older one that failed.
      if (known !== undefined && cell.h >= known.h) this.unsaved.delete(key);
      const aside = this.setAside.get(key);
      if (aside !== undefined && cell.h >= aside.h) this.setAside.delete(key);
    }
    this.clearSaveErrorIfDone();
  }

  private reportSaveFailure(error: unknown): void {
    const first = this.saveError === null;
    this.saveError = errorText(error);
    if (first) console.warn("Hollyvane: couldn't save changes on this device; will try again", error);
    this.notify(false);
  }

  private clearSaveErrorIfDone(): void {
    if (this.saveError !== null && this.unsaved.size === 0 && !this.clockUnsaved) {
      this.saveError = null;
      this.notify(false);
    }
  }
}

/** Refuses a write whose value is nested too deep for a cell. */
function checkValues(type: string, id: string, fields: FieldMap): void {
  for (const [f, v] of Object.entries(fields)) {
    if (nestedDeeperThan(v)) throw new ValueTooDeepError(type, id, f);
  }
}

/** The two halves of a list of two or more. */
function halves<T>(items: readonly T[]): T[][] {
  const middle = Math.ceil(items.length / 2);
  return [items.slice(0, middle), items.slice(middle)];
}
