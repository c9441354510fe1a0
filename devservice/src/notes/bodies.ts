import * as Y from "yjs";
import type { Db } from "../db/database.js";
import { apiError, badRequest } from "../http/errors.js";
import type { Cells } from "../sync/cells.js";

/** The shared text of every note body. */
export const BODY_TEXT = "body";

/** Documents kept decoded in memory, most recently used last. */
const CACHED_DOCS = 64;
/** The update log is folded into the stored state after this many entries… */
const COMPACT_AFTER_UPDATES = 64;
/** …or once it outweighs the state (and at least this much). */
const COMPACT_MIN_BYTES = 256 * 1024;

const EMPTY_UPDATE = Y.encodeStateAsUpdate(new Y.Doc());

export interface BodyExchange {
  /** What the client lacks; empty when it lacks nothing. */
  update: Uint8Array;
  sv: Uint8Array;
  rev: number;
}

interface Loaded {
  doc: Y.Doc;
  rev: number;
  /** A row exists in note_bodies. */
  persisted: boolean;
  stateBytes: number;
  logCount: number;
  logBytes: number;
}

interface Row {
  state: Buffer;
  rev: number;
  log_count: number;
  log_bytes: number;
}

type Restorable = { state: Buffer; rev: number };

/**
 * Note bodies: one collaborative document per (account, note id), holding the shared text
 * "body". A change to a document raises its revision; the sync exchange then writes the
 * note's `body_rev` cell, so other devices learn of it through the cell feed.
 *
 * Storage is the encoded state plus a log of the updates since it was last compacted, so
 * a keystroke's exchange writes only that keystroke.
 */
export class NoteBodies {
  private readonly cache = new Map<string, Loaded>();
  private readonly snapshots = new Map<string, Map<string, Restorable>>();
  private readonly s;

  constructor(
    private readonly db: Db,
    private readonly cells: Cells,
  ) {
    this.s = {
      row: db.prepare<[string, string], Row>(
        "SELECT state, rev, log_count, log_bytes FROM note_bodies WHERE account_id = ? AND note_id = ?",
      ),
      log: db.prepare<[string, string], { data: Buffer }>(
        "SELECT data FROM note_updates WHERE account_id = ? AND note_id = ? ORDER BY n",
      ),
      insert: db.prepare(
        "INSERT INTO note_bodies (account_id, note_id, state, rev, log_count, log_bytes) VALUES (?, ?, ?, ?, 0, 0)",
      ),
      compacted: db.prepare(
        "UPDATE note_bodies SET state = ?, rev = ?, log_count = 0, log_bytes = 0 WHERE account_id = ? AND note_id = ?",
      ),
      logged: db.prepare(
        "UPDATE note_bodies SET rev = ?, log_count = ?, log_bytes = ? WHERE account_id = ? AND note_id = ?",
      ),
      append: db.prepare("INSERT INTO note_updates (account_id, note_id, n, data) VALUES (?, ?, ?, ?)"),
      clearLog: db.prepare("DELETE FROM note_updates WHERE account_id = ? AND note_id = ?"),
      remove: db.prepare("DELETE FROM note_bodies WHERE account_id = ? AND note_id = ?"),
      ids: db.prepare<[string], { note_id: string }>("SELECT note_id FROM note_bodies WHERE account_id = ?"),
      logCount: db.prepare<[string], { n: number }>(
        "SELECT count(*) AS n FROM note_updates WHERE account_id = ?",
      ),
    };
  }

  /**
   * One exchange with a client: apply what it sent (an empty update is fine), answer
   * with what it lacks against its state vector, the service's state vector and the
   * revision. A purged note answers 410; an unknown one simply starts empty.
   */
  sync(accountId: string, noteId: string, clientSv: Uint8Array, update: Uint8Array): BodyExchange {
    if (this.cells.isPurged(accountId, "note", noteId)) throw apiError(410, "gone");
    const sv = clientSv.length === 0 ? null : clientSv;
    if (sv !== null) {
      try {
        Y.decodeStateVector(sv);
      } catch {
        throw badRequest("sv is not a state vector");
      }
    }
    return this.atomically(accountId, noteId, (entry) => {
      if (update.length > 0) {
        const changed = this.apply(entry, (doc) => Y.applyUpdate(doc, update), "update is not a document update");
        if (changed) {
          this.persist(accountId, noteId, entry, changed);
          this.cells.write(accountId, [{ t: "note", id: noteId, f: "body_rev", v: entry.rev }]);
        }
      }
      const diff = sv === null ? Y.encodeStateAsUpdate(entry.doc) : Y.encodeStateAsUpdate(entry.doc, sv);
      return {
        update: sameBytes(diff, EMPTY_UPDATE) ? new Uint8Array(0) : diff,
        sv: Y.encodeStateVector(entry.doc),
        rev: entry.rev,
      };
    });
  }

  /**
   * A change the service makes to a body itself (a note from a template, a log heading).
   * Persists it and returns the revision; the caller writes `body_rev` with its other
   * cells inside `atomically`.
   */
  change(accountId: string, noteId: string, edit: (text: Y.Text) => void): { changed: boolean; rev: number } {
    return this.atomically(accountId, noteId, (entry) => {
      const changed = this.apply(entry, (doc) => doc.transact(() => edit(doc.getText(BODY_TEXT))), "edit failed");
      if (changed) this.persist(accountId, noteId, entry, changed);
      return { changed: changed !== null, rev: entry.rev };
    });
  }

  /**
   * Runs `fn` in one database transaction. When anything in it fails, the decoded
   * document is dropped from memory, so it is read back as last stored.
   */
  atomically<T>(accountId: string, noteId: string, fn: (entry: Loaded) => T): T {
    try {
      return this.db.transaction(() => fn(this.load(accountId, noteId)))();
    } catch (err) {
      this.evict(key(accountId, noteId));
      throw err;
    }
  }

  /** The body's text, or null when the note has no document. */
  text(accountId: string, noteId: string): string | null {
    const entry = this.load(accountId, noteId);
    if (!entry.persisted) return null;
    return entry.doc.getText(BODY_TEXT).toString();
  }

  rev(accountId: string, noteId: string): number {
    return this.load(accountId, noteId).rev;
  }

  /** Forgets the bodies of notes deleted for good. */
  drop(accountId: string, noteIds: string[]): void {
    this.db.transaction(() => {
      for (const id of noteIds) {
        this.s.remove.run(accountId, id);
        this.s.clearLog.run(accountId, id);
        this.evict(key(accountId, id));
      }
    })();
  }

  /** Entries in the update logs of an account (for tests of compaction). */
  logEntries(accountId: string): number {
    return this.s.logCount.get(accountId)?.n ?? 0;
  }

  /** Remembers every body of the account, for a later restore (test controls). */
  snapshot(accountId: string): void {
    const saved = new Map<string, Restorable>();
    for (const { note_id } of this.s.ids.all(accountId)) {
      const entry = this.load(accountId, note_id);
      saved.set(note_id, { state: Buffer.from(Y.encodeStateAsUpdate(entry.doc)), rev: entry.rev });
    }
    this.snapshots.set(accountId, saved);
  }

  /**
   * A restore of the service's data: bodies emptied, or put back to the last snapshot.
   * Revisions never go down, so a body written again after the restore announces itself.
   */
  restore(accountId: string, to: "keep" | "empty" | "snapshot"): void {
    if (to === "keep") return;
    const saved = to === "snapshot" ? (this.snapshots.get(accountId) ?? new Map<string, Restorable>()) : null;
    this.db.transaction(() => {
      const ids = new Set([...this.s.ids.all(accountId).map((r) => r.note_id), ...(saved?.keys() ?? [])]);
      for (const id of ids) {
        const current = this.s.row.get(accountId, id);
        const back = saved?.get(id);
        const state = back?.state ?? Buffer.from(EMPTY_UPDATE);
        const rev = Math.max(current?.rev ?? 0, back?.rev ?? 0);
        this.s.clearLog.run(accountId, id);
        if (current) this.s.compacted.run(state, rev, accountId, id);
        else this.s.insert.run(accountId, id, state, rev);
        this.evict(key(accountId, id));
      }
    })();
  }

  /** Applies a change; returns the update it made, or null when nothing changed. */
  private apply(entry: Loaded, run: (doc: Y.Doc) => void, refusal: string): Uint8Array | null {
    // The update event fires only for new content or new deletions. Deletions leave the
    // state vector as it was, so comparing state vectors would miss them.
    const updates: Uint8Array[] = [];
    const listen = (u: Uint8Array) => updates.push(u);
    entry.doc.on("update", listen);
    try {
      run(entry.doc);
    } catch {
      throw badRequest(refusal);
    } finally {
      entry.doc.off("update", listen);
    }
    if (updates.length === 0) return null;
    return updates.length === 1 ? updates[0]! : Y.mergeUpdates(updates);
  }

  private persist(accountId: string, noteId: string, entry: Loaded, delta: Uint8Array): void {
    entry.rev += 1;
    if (!entry.persisted) {
      const state = Y.encodeStateAsUpdate(entry.doc);
      this.s.insert.run(accountId, noteId, Buffer.from(state), entry.rev);
      Object.assign(entry, { persisted: true, stateBytes: state.length, logCount: 0, logBytes: 0 });
      return;
    }
    const logBytes = entry.logBytes + delta.length;
    if (entry.logCount + 1 >= COMPACT_AFTER_UPDATES || logBytes > Math.max(COMPACT_MIN_BYTES, entry.stateBytes)) {
      const state = Y.encodeStateAsUpdate(entry.doc);
      this.s.compacted.run(Buffer.from(state), entry.rev, accountId, noteId);
      this.s.clearLog.run(accountId, noteId);
      Object.assign(entry, { stateBytes: state.length, logCount: 0, logBytes: 0 });
      return;
    }
    this.s.append.run(accountId, noteId, entry.logCount, Buffer.from(delta));
    entry.logCount += 1;
    entry.logBytes = logBytes;
    this.s.logged.run(entry.rev, entry.logCount, entry.logBytes, accountId, noteId);
  }

  private load(accountId: string, noteId: string): Loaded {
    const k = key(accountId, noteId);
    const cached = this.cache.get(k);
    if (cached) {
      this.cache.delete(k);
      this.cache.set(k, cached);
      return cached;
    }
    const doc = new Y.Doc();
    const row = this.s.row.get(accountId, noteId);
    if (row) {
      Y.applyUpdate(doc, row.state);
      for (const { data } of this.s.log.iterate(accountId, noteId)) Y.applyUpdate(doc, data);
    }
    const entry: Loaded = {
      doc,
      rev: row?.rev ?? 0,
      persisted: row !== undefined,
      stateBytes: row?.state.length ?? 0,
      logCount: row?.log_count ?? 0,
      logBytes: row?.log_bytes ?? 0,
    };
    this.cache.set(k, entry);
    while (this.cache.size > CACHED_DOCS) this.evict(this.cache.keys().next().value!);
    return entry;
  }

  private evict(k: string): void {
    const entry = this.cache.get(k);
    if (!entry) return;
    this.cache.delete(k);
    entry.doc.destroy();
  }
}

function key(accountId: string, noteId: string): string {
  return `${accountId}\u0000${noteId}`;
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  return a.length === b.length && a.every((x, i) => x === b[i]);
}
