// Note bodies: one collaborative text document per note. Every change is
// saved to the local document store at once (appended as an update where the
// store can, folded into one full state with the text when the note rests); changes reach the service
// through one exchange per note, 500 ms after the first edit of a burst, with
// at most four exchanges running and editors' notes served first.
import * as Y from "yjs";
import { isHttpError } from "../api/errors";
import type { DocMeta, DocStore } from "../data/store";
import { SlotPool } from "./slots";
import { localAhead, updateSince } from "./stateVectors";
import { errorText } from "../../lib/errorText";

/** The shared text of every body. */
export const BODY_TEXT = "body";
/** Origin of the updates DocSync applies itself; any other origin is a local edit. */
export const REMOTE_ORIGIN = "docsync-remote";
/** Origin of another tab's state taken in after a save; counts as a local edit. */
const MERGED_ORIGIN = "docstore-merged";
/** Delay between the first edit of a burst and its sync. */
export const DEBOUNCE_MS = 500;
/** Exchanges running at once. */
export const CONCURRENCY = 4;
/** Passes added after one that left the local side ahead. */
export const EXTRA_PASSES = 1;
/** Quiet time after the last appended save before the note's updates are folded into one state. */
export const COMPACT_IDLE_MS = 2000;
/** Appended bytes past which the next save folds at once, quiet or not. */
export const COMPACT_BYTES = 512 * 1024;

export interface SyncRequest {
  /** The local state vector. */
  sv: Uint8Array;
  /** The local changes the service lacks, or no bytes. */
  update: Uint8Array;
}

export interface SyncReply {
  /** What the local side lacks; may be empty. */
  update: Uint8Array;
  /** The service's state vector. */
  sv: Uint8Array;
  /** The service's revision of the body. */
  rev: number;
}

export interface DocTransport {
  syncDoc(id: string, request: SyncRequest): Promise<SyncReply>;
}

/** Called on every change; `local` is true after an edit made on this page. */
export type BodiesListener = (local: boolean) => void;

export interface DocSyncOptions {
  debounceMs?: number;
  concurrency?: number;
  /**
   * When a local edit is saved and announced to the listeners: at once
   * unless given. The page passes "after the next paint", so a keystroke's
   * frame does not wait for encoding and storing the whole document, nor for
   * the lists that follow the bodies; edits before that moment go together.
   */
  settleLocal?: (run: () => void) => void;
  /** Quiet time before appended updates are folded (COMPACT_IDLE_MS unless given). */
  compactIdleMs?: number;
  /**
   * When a fold, after the quiet time, runs: at once unless given. The page
   * passes its idle time, so a long note's fold does not hold up a key.
   */
  whenIdle?: (run: () => void) => void;
}

interface Entry {
  readonly id: string;
  /** Body text when known; recomputed from the document when `textStale`. */
  text: string | undefined;
  textStale: boolean;
  rev: number;
  serverSv: Uint8Array | null;
  dirty: boolean;
  /** A local copy exists. */
  stored: boolean;
  /** Made on this page and not loaded yet: empty, with nothing stored to read. */
  fresh: boolean;
  /** The highest revision announced and not yet fetched. */
  wantRev: number;
  /** Local edits so far. */
  edits: number;
  /** Changes of document or meta so far, and how many of them are saved. */
  changes: number;
  savedChanges: number;
  /** The changes the save now running writes (meaningful while `saving`). */
  savingChanges: number;
  doc: Y.Doc | null;
  loading: Promise<Y.Doc> | null;
  /** An editor asked for the document; it stays loaded. */
  open: boolean;
  /** The body was forgotten. */
  gone: boolean;
  running: Promise<void> | null;
  again: boolean;
  saving: Promise<void> | null;
  saveAgain: boolean;
  timer: ReturnType<typeof setTimeout> | null;
  /**
   * The store holds a state of this document that saves may append to (it
   * was loaded from there, or written whole); otherwise the next save is whole.
   */
  based: boolean;
  /** The document's updates since the last save began; what an appended save writes. */
  pending: Uint8Array[];
  /** Bytes appended since the last whole save; the stored text lags while above zero. */
  logged: number;
  /** The next save pass writes the whole state and text. */
  compact: boolean;
  compactTimer: ReturnType<typeof setTimeout> | null;
}

interface QueuedPut {
  meta: DocMeta;
  state: Uint8Array;
  resolve: (foreign: Uint8Array | void) => void;
  reject: (error: unknown) => void;
}

/** Most documents written together. */
export const PUTS_TOGETHER = 100;

const NO_BYTES = new Uint8Array(0);
const ignore = (): void => undefined;

function newEntry(id: string): Entry {
  return {
    id,
    text: undefined,
    textStale: false,
    rev: 0,
    serverSv: null,
    dirty: false,
    stored: false,
    fresh: false,
    wantRev: 0,
    edits: 0,
    changes: 0,
    savedChanges: 0,
    savingChanges: -1,
    doc: null,
    loading: null,
    open: false,
    gone: false,
    running: null,
    again: false,
    saving: null,
    saveAgain: false,
    timer: null,
    based: false,
    pending: [],
    logged: 0,
    compact: false,
    compactTimer: null,
  };
}


export class DocSync {
  /** Raised with every notification. */
  version = 0;
  /** The last failed exchange's message, or null after a success. */
  lastError: string | null = null;
  /** The last failed save's message, or null once a save succeeds. */
  saveError: string | null = null;

  private readonly entries = new Map<string, Entry>();
  /** Notes whose body was forgotten: their records were deleted forever, so nothing writes them again. */
  private readonly forgotten = new Set<string>();
  private readonly listeners = new Set<BodiesListener>();
  private readonly slots: SlotPool;
  private readonly debounceMs: number;
  /** Stopped: edits are saved but wait for the next start to be sent. */
  private stopped = false;
  /** Saves waiting for the one being written; they go together next. */
  private queuedPuts: QueuedPut[] = [];
  private putting = false;
  private readonly settleLocal: ((run: () => void) => void) | null;
  /** Entries with local edits waiting for `settleLocal`: saved and announced together. */
  private readonly unsettled = new Set<Entry>();
  private readonly compactIdleMs: number;
  private readonly whenIdle: (run: () => void) => void;

  constructor(
    readonly store: DocStore,
    readonly transport: DocTransport,
    options: DocSyncOptions = {},
  ) {
    this.debounceMs = options.debounceMs ?? DEBOUNCE_MS;
    this.slots = new SlotPool(options.concurrency ?? CONCURRENCY);
    this.settleLocal = options.settleLocal ?? null;
    this.compactIdleMs = options.compactIdleMs ?? COMPACT_IDLE_MS;
    this.whenIdle = options.whenIdle ?? ((run) => run());
  }

  /** A DocSync with one entry per stored body, none of them loaded. */
  static async open(store: DocStore, transport: DocTransport, options: DocSyncOptions = {}): Promise<DocSync> {
    const bodies = new DocSync(store, transport, options);
    const behind: Entry[] = [];
    for (const meta of await store.list()) {
      if (typeof meta?.id !== "string") continue;
      const entry = bodies.entry(meta.id);
      entry.text = typeof meta.text === "string" ? meta.text : "";
      entry.rev = typeof meta.rev === "number" && Number.isFinite(meta.rev) ? meta.rev : 0;
      entry.serverSv = meta.serverSv instanceof Uint8Array ? meta.serverSv : null;
      entry.dirty = meta.dirty === true;
      entry.stored = true;
      if (meta.textBehind === true) behind.push(entry);
    }
    // Updates appended after the stored text (a page closed while typing):
    // the text comes from the document, which is then folded whole.
    for (const entry of behind) {
      try {
        await bodies.load(entry);
        bodies.textOf(entry);
        entry.compact = true;
        bodies.save(entry).catch(ignore);
      } catch (error) {
        console.warn("Hollyvane: couldn't read a note's latest text on this device", error);
      }
    }
    return bodies;
  }

  // ---- Reading ---------------------------------------------------------------

  /**
   * The note's document, loaded from the local store. The note counts as open
   * in an editor from now on: it stays loaded and its syncs go first.
   */
  doc(id: string): Promise<Y.Doc> {
    const entry = this.entry(id);
    entry.open = true;
    this.slots.promote(id);
    if (entry.serverSv === null && !entry.running) this.syncEntry(entry).catch(ignore);
    return this.load(entry);
  }

  /** The body text when known. */
  text(id: string): string | undefined {
    const entry = this.entries.get(id);
    return entry ? this.textOf(entry) : undefined;
  }

  /**
   * Whether a copy of the note's body is on this device (stored, or made
   * here). A body whose first fetch failed reads as empty text, yet it is
   * not on the device.
   */
  hasCopy(id: string): boolean {
    return this.entries.get(id)?.stored === true;
  }

  /** Ids of the notes whose text is known. */
  knownIds(): string[] {
    const out: string[] = [];
    for (const entry of this.entries.values()) if (this.textOf(entry) !== undefined) out.push(entry.id);
    return out;
  }

  /** Bodies with changes the service has not accepted yet. */
  pendingCount(): number {
    let n = 0;
    for (const entry of this.entries.values()) if (entry.dirty) n++;
    return n;
  }

  /** Resolves once this device's copy holds every change made to the note so far. */
  async whenSaved(id: string): Promise<void> {
    const entry = this.entries.get(id);
    // Edits waiting for the settling moment are saved now; the moment still announces them.
    if (entry && this.unsettled.has(entry) && entry.savedChanges < entry.changes) this.save(entry).catch(ignore);
    while (entry?.saving) await entry.saving.catch(ignore);
  }

  /** Whether the note's document is in memory (for tests and diagnostics). */
  isLoaded(id: string): boolean {
    return this.entries.get(id)?.doc != null;
  }

  subscribe(listener: BodiesListener): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  // ---- Writing ---------------------------------------------------------------

  /** Appends text at the end of the body; resolves once it is saved. */
  async append(id: string, text: string): Promise<void> {
    if (text === "" || this.forgotten.has(id)) return;
    const entry = this.entry(id);
    const doc = await this.load(entry);
    if (entry.gone) return;
    const body = doc.getText(BODY_TEXT);
    body.insert(body.length, text);
    await this.save(entry);
  }

  /**
   * A note this page has just made under a new id: its body is empty
   * everywhere, so nothing is fetched or read from the store before it is
   * first written. Many notes made at once (an import) each save one
   * exchange and one read this way.
   */
  made(id: string): void {
    if (this.entries.has(id)) return;
    const entry = this.entry(id);
    entry.text = "";
    entry.stored = true;
    entry.fresh = true;
  }

  /** Removes a note's body from this device. */
  async forget(id: string): Promise<void> {
    // Every stored body has an entry from the start, so without one there is nothing to delete.
    const entry = this.entries.get(id);
    this.forgotten.add(id);
    if (entry) await this.forgetEntry(entry);
  }

  // ---- Syncing ---------------------------------------------------------------

  /** Syncs one note: sends its local changes and fetches the service's. */
  sync(id: string): Promise<void> {
    return this.syncEntry(this.entry(id));
  }

  /** The note record announced revision `rev` of the body. */
  onRemoteRev(id: string, rev: number): void {
    const entry = this.entry(id);
    if (rev <= entry.rev || rev <= entry.wantRev) return;
    entry.wantRev = rev;
    this.syncEntry(entry).catch(ignore);
  }

  /** Fetches the bodies of notes without a local copy. Failures are ignored. */
  async prefetch(ids: readonly string[]): Promise<void> {
    const runs: Promise<void>[] = [];
    for (const id of new Set(ids)) {
      const entry = this.entry(id);
      if (!entry.stored) runs.push(this.syncEntry(entry));
    }
    await Promise.allSettled(runs);
  }

  /** Syncs every body that is dirty or behind an announced revision. Failures are ignored. */
  async syncAll(): Promise<void> {
    const runs: Promise<void>[] = [];
    for (const entry of this.entries.values()) {
      if (entry.dirty || entry.wantRev > entry.rev) runs.push(this.syncEntry(entry));
    }
    await Promise.allSettled(runs);
  }

  /**
   * After the service was restored: every stored body is marked to be sent
   * whole, one at a time, then the syncs start.
   */
  async resendAll(): Promise<void> {
    for (const entry of [...this.entries.values()]) {
      if (entry.gone || !entry.stored) continue;
      // A pass on the wire would otherwise write back the old service state.
      await entry.running?.catch(ignore);
      if (entry.gone) continue;
      await this.load(entry);
      entry.serverSv = null;
      entry.rev = 0;
      entry.wantRev = 0;
      entry.dirty = true;
      entry.changes++;
      await this.save(entry);
      this.maybeEvict(entry);
    }
    this.notify(false);
    this.syncAll().catch(ignore);
  }

  /** Stops the delayed syncs of edits; documents stay as they are, and edits are still saved. */
  stop(): void {
    this.stopped = true;
    for (const entry of this.entries.values()) this.cancelTimer(entry);
  }

  /** Takes up delayed syncs again after `stop`; what waited is sent by the next `syncAll`. */
  start(): void {
    this.stopped = false;
  }

  // ---- Internals -------------------------------------------------------------

  private entry(id: string): Entry {
    let entry = this.entries.get(id);
    if (!entry) {
      entry = newEntry(id);
      this.entries.set(id, entry);
    }
    return entry;
  }

  private textOf(entry: Entry): string | undefined {
    if (entry.textStale && entry.doc) {
      entry.text = entry.doc.getText(BODY_TEXT).toString();
      entry.textStale = false;
    }
    return entry.text;
  }

  private notify(local: boolean): void {
    this.version++;
    for (const listener of [...this.listeners]) {
      try {
        listener(local);
      } catch (error) {
        console.error("Hollyvane: a note-body listener failed", error);
      }
    }
  }

  /** Loads the document from the store, at most once at a time; a failed load is tried again next time. */
  private load(entry: Entry): Promise<Y.Doc> {
    if (entry.doc) return Promise.resolve(entry.doc);
    if (!entry.loading) {
      const loading = (async () => {
        const state = entry.fresh ? undefined : await this.store.getState(entry.id);
        entry.fresh = false;
        // Nothing stored to append to: the first save writes the whole state (and an import's go together).
        entry.based = state !== undefined && this.store.append !== undefined;
        entry.pending = [];
        // Named by the note: a made-up name costs some thirty random draws, felt over thousands of notes (an import).
        const doc = new Y.Doc({ guid: entry.id });
        if (state && state.length > 0) Y.applyUpdate(doc, state, REMOTE_ORIGIN);
        doc.on("update", (update: Uint8Array, origin: unknown) => {
          if (entry.doc === doc && !entry.gone && this.store.append) entry.pending.push(update);
          this.onUpdate(entry, doc, origin);
        });
        entry.doc = doc;
        entry.textStale = true;
        return doc;
      })();
      entry.loading = loading;
      loading.catch(() => {
        if (entry.loading === loading) entry.loading = null;
      });
    }
    return entry.loading;
  }

  private onUpdate(entry: Entry, doc: Y.Doc, origin: unknown): void {
    if (entry.gone || entry.doc !== doc) return;
    entry.changes++;
    entry.textStale = true;
    const local = origin !== REMOTE_ORIGIN;
    if (local) {
      entry.edits++;
      entry.dirty = true;
      entry.stored = true;
      // Not rescheduled: a burst of typing syncs 500 ms after its first keystroke.
      if (entry.timer === null && !this.stopped) {
        entry.timer = setTimeout(() => {
          entry.timer = null;
          this.syncEntry(entry).catch(ignore);
        }, this.debounceMs);
      }
      if (this.settleLocal) {
        const first = this.unsettled.size === 0;
        this.unsettled.add(entry);
        if (first) this.settleLocal(() => this.settle());
        return;
      }
      this.save(entry).catch(ignore);
    }
    this.notify(local);
  }

  /** Saves the entries edited since the last time, then tells the listeners once. */
  private settle(): void {
    if (this.unsettled.size === 0) return;
    const entries = [...this.unsettled];
    this.unsettled.clear();
    for (const entry of entries) {
      // A save asked for meanwhile (an append, `whenSaved`) may already hold
      // these edits, saved or still being written: no second write for them.
      const covered = Math.max(entry.savedChanges, entry.saving ? entry.savingChanges : -1);
      if (covered < entry.changes) this.save(entry).catch(ignore);
    }
    this.notify(true);
  }

  /**
   * Stores the document: its updates since the last save appended, with the
   * sync fields, or meta and full state together (the first save, a fold of
   * the appended updates, or a store that cannot append). One save runs at a
   * time per note; requests meanwhile collapse into one more pass, which the
   * returned promise includes.
   */
  private save(entry: Entry): Promise<void> {
    if (entry.saving) {
      entry.saveAgain = true;
      return entry.saving;
    }
    const run = this.saveLoop(entry);
    entry.saving = run;
    return run;
  }

  private async saveLoop(entry: Entry): Promise<void> {
    // Yield once, so `saving` is set before this can finish. From here on the
    // last check of `saveAgain` and the clearing of `saving` happen in one
    // step: a request in between cannot be left unserved.
    await undefined;
    try {
      do {
        entry.saveAgain = false;
        const doc = entry.doc;
        if (!doc || entry.gone) return;
        const changes = entry.changes;
        entry.savingChanges = changes;
        // Only a note open in an editor appends: others are saved rarely, and whole as before.
        const whole = !entry.based || entry.compact || !entry.open || !this.store.append;
        // Taken now: updates from here on go to the next pass; on failure these go back in front.
        const taken = entry.pending;
        entry.pending = [];
        let foreign: Uint8Array | void;
        try {
          if (whole) {
            this.cancelCompact(entry);
            const meta: DocMeta = {
              id: entry.id,
              text: this.textOf(entry) ?? "",
              rev: entry.rev,
              serverSv: entry.serverSv,
              dirty: entry.dirty,
            };
            foreign = await this.putDoc(meta, Y.encodeStateAsUpdate(doc));
            entry.based = this.store.append !== undefined;
            entry.compact = false;
            entry.logged = 0;
          } else {
            const update = taken.length === 0 ? null : taken.length === 1 ? taken[0]! : Y.mergeUpdates(taken);
            foreign = await this.store.append!(entry.id, update, { rev: entry.rev, serverSv: entry.serverSv, dirty: entry.dirty });
            entry.logged += update?.length ?? 0;
            if (entry.logged > COMPACT_BYTES) {
              entry.compact = true;
              entry.saveAgain = true;
            } else if (entry.logged > 0) this.compactLater(entry);
          }
        } catch (error) {
          entry.pending = taken.concat(entry.pending);
          throw error;
        }
        // Another tab's state, merged into the store: take it in as a local
        // change, so it is saved with ours and reaches the service.
        if (foreign && entry.doc === doc) Y.applyUpdate(doc, foreign, MERGED_ORIGIN);
        entry.savedChanges = Math.max(entry.savedChanges, changes);
        if (this.saveError !== null) {
          this.saveError = null;
          this.notify(false);
        }
      } while (entry.saveAgain);
    } catch (error) {
      const first = this.saveError === null;
      this.saveError = errorText(error);
      if (first) console.warn("Hollyvane: couldn't save a note on this device; will try again", error);
      this.notify(false);
      throw error;
    } finally {
      entry.saving = null;
      this.maybeEvict(entry);
    }
  }

  /** Folds the appended updates once the note has been quiet a while. */
  private compactLater(entry: Entry): void {
    this.cancelCompact(entry);
    const timer = setTimeout(() => {
      this.whenIdle(() => {
        // Another append since re-armed the wait, or a fold came first.
        if (entry.compactTimer !== timer) return;
        entry.compactTimer = null;
        if (entry.gone || !entry.doc || entry.logged === 0) return;
        entry.compact = true;
        this.save(entry).catch(ignore);
      });
    }, this.compactIdleMs);
    entry.compactTimer = timer;
  }

  private cancelCompact(entry: Entry): void {
    if (entry.compactTimer !== null) clearTimeout(entry.compactTimer);
    entry.compactTimer = null;
  }

  /**
   * Writes a document to the store. With a store that writes several at
   * once, saves asked for while one write runs wait and go together next:
   * one note saves at once, many notes written together (an import) share
   * their writes.
   */
  private putDoc(meta: DocMeta, state: Uint8Array): Promise<Uint8Array | void> {
    if (!this.store.putMany) return this.store.put(meta, state);
    return new Promise((resolve, reject) => {
      this.queuedPuts.push({ meta, state, resolve, reject });
      if (!this.putting) void this.writeQueued();
    });
  }

  private async writeQueued(): Promise<void> {
    this.putting = true;
    try {
      while (this.queuedPuts.length > 0) {
        const batch = this.queuedPuts.splice(0, PUTS_TOGETHER);
        try {
          const foreign = await this.store.putMany!(batch.map(({ meta, state }) => ({ meta, state })));
          batch.forEach((put, i) => put.resolve(foreign[i]));
        } catch (error) {
          for (const put of batch) put.reject(error);
        }
      }
    } finally {
      this.putting = false;
    }
  }

  /**
   * Unloads a document nothing needs: not open, not syncing or saving, no
   * sync scheduled, and every change saved (an unsaved one lives only here).
   */
  private maybeEvict(entry: Entry): void {
    const doc = entry.doc;
    if (!doc || entry.open || entry.running || entry.saving || entry.timer !== null) return;
    if (entry.savedChanges < entry.changes) return;
    // Fold the appended updates first, while the document is at hand; a failed fold leaves them appended.
    if (entry.logged > 0 && !entry.compact) {
      entry.compact = true;
      this.save(entry).catch(ignore);
      return;
    }
    this.cancelCompact(entry);
    this.textOf(entry);
    entry.doc = null;
    entry.loading = null;
    doc.destroy();
  }

  private cancelTimer(entry: Entry): void {
    if (entry.timer !== null) clearTimeout(entry.timer);
    entry.timer = null;
  }

  private syncEntry(entry: Entry): Promise<void> {
    if (entry.gone) return Promise.resolve();
    this.cancelTimer(entry);
    if (entry.running) {
      entry.again = true;
      // A failed run leaves the request unserved: start a fresh one.
      return entry.running.then(ignore, () => this.syncEntry(entry));
    }
    const run = this.run(entry);
    entry.running = run;
    return run;
  }

  private async run(entry: Entry): Promise<void> {
    let release: (() => void) | null = null;
    let vanished = false;
    try {
      release = await this.slots.take(entry.id, entry.open);
      if (entry.gone) return;
      await this.load(entry);
      let extra = EXTRA_PASSES;
      for (;;) {
        // Requests until now are served by this pass.
        entry.again = false;
        const ahead = await this.syncOnce(entry);
        if (entry.gone) break;
        if (ahead && extra > 0) {
          extra--;
          continue;
        }
        if (!entry.again) break;
      }
      this.lastError = null;
    } catch (error) {
      if (isHttpError(error) && error.status === 410) {
        // The note no longer exists on the service.
        entry.gone = true;
        vanished = true;
      } else {
        this.lastError = errorText(error);
        throw error;
      }
    } finally {
      release?.();
      entry.running = null;
      this.maybeEvict(entry);
      this.notify(false);
      if (vanished) this.forgetEntry(entry).catch(ignore);
    }
  }

  /** One exchange with the service; reports whether the local side is still ahead. */
  private async syncOnce(entry: Entry): Promise<boolean> {
    const doc = entry.doc ?? (await this.load(entry));
    const edits = entry.edits;
    const request: SyncRequest = {
      sv: Y.encodeStateVector(doc),
      update: entry.dirty ? updateSince(doc, entry.serverSv) : NO_BYTES,
    };
    const reply = await this.transport.syncDoc(entry.id, request);
    if (entry.gone) return false;
    if (reply.update.length > 0) Y.applyUpdate(doc, reply.update, REMOTE_ORIGIN);
    const edited = entry.edits !== edits;
    const ahead = !edited && localAhead(Y.encodeStateVector(doc), reply.sv);
    entry.serverSv = reply.sv;
    entry.rev = reply.rev;
    entry.wantRev = Math.min(entry.wantRev, reply.rev);
    entry.dirty = edited || ahead;
    entry.stored = true;
    entry.textStale = true;
    entry.changes++;
    // A failed save keeps the document loaded; the next update or sync saves again.
    await this.save(entry).catch(ignore);
    return ahead;
  }

  private async forgetEntry(entry: Entry): Promise<void> {
    entry.gone = true;
    this.forgotten.add(entry.id);
    if (this.entries.get(entry.id) === entry) this.entries.delete(entry.id);
    this.cancelTimer(entry);
    this.cancelCompact(entry);
    await Promise.allSettled([entry.saving, entry.running]);
    await this.store.delete(entry.id);
    entry.doc?.destroy();
    entry.doc = null;
    entry.loading = null;
    this.notify(false);
  }
}
