import type { Account } from "../auth/accounts.js";
import type { Db, Meta } from "../db/database.js";
import { ApiError } from "../http/errors.js";
import type { Clock } from "../util/time.js";
import { type Change, type Rejection, REASONS, isRejection } from "./changes.js";
import { MAX_AHEAD_MS, type ServiceClock, stampWall } from "./stamps.js";

/** A stored cell as the feed carries it; `v` is JSON text. */
export interface StoredCell {
  t: string;
  id: string;
  f: string;
  v: string;
  h: string;
  seq: number;
}

/** A cell the service writes itself; `v` is any JSON value. */
export interface ServiceCell {
  t: string;
  id: string;
  f: string;
  v: unknown;
}

export interface PullPage {
  /** The changes as a JSON array text, ready to send. */
  changesJson: string;
  count: number;
  cursor: number;
  more: boolean;
}

type FeedListener = (accountId: string, seq: number) => void;

/** Fields a purge leaves in place: when the record was made, trashed and purged. */
const KEPT_ON_SCRUB = new Set(["created_at", "deleted_at", "purged_at"]);

const cellBytes = (t: string, id: string, f: string, v: string, h: string): number =>
  t.length + id.length + f.length + v.length + h.length;

/**
 * Each account's cells, one row per (t, id, f), and its change feed: every stored cell
 * carries the feed position (`seq`) of its last change, so a pull is "cells with seq > since
 * in seq order". The account row holds the last position handed out and the bytes in use.
 */
export class Cells {
  private readonly listeners = new Set<FeedListener>();
  private readonly s;
  /** Storage the account uses besides its cells (attachment bytes), counted in its quota. */
  private otherBytes: (accountId: string) => number = () => 0;

  constructor(
    private readonly db: Db,
    private readonly meta: Meta,
    private readonly clock: ServiceClock,
    private readonly now: Clock,
  ) {
    this.s = {
      account: db.prepare<[string], Pick<Account, "seq" | "bytes" | "quota_bytes">>(
        "SELECT seq, bytes, quota_bytes FROM accounts WHERE id = ?",
      ),
      saveAccount: db.prepare("UPDATE accounts SET seq = ?, bytes = ? WHERE id = ?"),
      get: db.prepare<[string, string, string, string], { v: string; h: string }>(
        "SELECT v, h FROM cells WHERE account_id = ? AND t = ? AND id = ? AND f = ?",
      ),
      upsert: db.prepare(
        `INSERT INTO cells (account_id, t, id, f, v, h, seq) VALUES (?, ?, ?, ?, ?, ?, ?)
         ON CONFLICT(account_id, t, id, f) DO UPDATE SET v = excluded.v, h = excluded.h, seq = excluded.seq`,
      ),
      reseq: db.prepare(
        "UPDATE cells SET seq = ? WHERE account_id = ? AND t = ? AND id = ? AND f = ?",
      ),
      setValue: db.prepare(
        "UPDATE cells SET v = ? WHERE account_id = ? AND t = ? AND id = ? AND f = ?",
      ),
      record: db.prepare<[string, string, string], { f: string; v: string; h: string }>(
        "SELECT f, v, h FROM cells WHERE account_id = ? AND t = ? AND id = ?",
      ),
      hasRecord: db.prepare<[string, string, string], { one: number }>(
        "SELECT 1 AS one FROM cells WHERE account_id = ? AND t = ? AND id = ? LIMIT 1",
      ),
      page: db.prepare<[string, number, number], StoredCell>(
        "SELECT t, id, f, v, h, seq FROM cells WHERE account_id = ? AND seq > ? ORDER BY seq LIMIT ?",
      ),
      all: db.prepare<[string], StoredCell>(
        "SELECT t, id, f, v, h, seq FROM cells WHERE account_id = ? ORDER BY t, id, f",
      ),
      clear: db.prepare("DELETE FROM cells WHERE account_id = ?"),
      bytes: db.prepare<[string], { n: number | null }>(
        `SELECT sum(length(t) + length(id) + length(f) + length(v) + length(h)) AS n
         FROM cells WHERE account_id = ?`,
      ),
      insertRow: db.prepare(
        "INSERT INTO cells (account_id, t, id, f, v, h, seq) VALUES (?, ?, ?, ?, ?, ?, ?)",
      ),
    };
  }

  /** Lets another store's usage count towards the accounts' quotas. */
  countOtherBytes(usage: (accountId: string) => number): void {
    this.otherBytes = usage;
  }

  /** Called with (account, new feed position) after every change to the feed. */
  onFeed(listener: FeedListener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** The account's current feed position. */
  seq(accountId: string): number {
    return this.s.account.get(accountId)?.seq ?? 0;
  }

  /**
   * Applies a push, cell by cell, newest stamp winning. All or nothing: a push that would
   * take the account over its quota changes nothing and fails with 413 "quota".
   */
  push(accountId: string, cells: (Change | Rejection)[]): Rejection[] {
    const rejected: Rejection[] = [];
    const before = this.s.account.get(accountId)!;
    let { seq, bytes } = before;
    const limit = this.now() + MAX_AHEAD_MS;
    const purged = new Map<string, boolean>();
    const isPurged = (t: string, id: string): boolean => {
      const key = `${t}\u0000${id}`;
      let p = purged.get(key);
      if (p === undefined) {
        const cell = this.s.get.get(accountId, t, id, "purged_at");
        p = cell !== undefined && cell.v !== "null";
        purged.set(key, p);
      }
      return p;
    };

    this.db.transaction(() => {
      for (const c of cells) {
        if (isRejection(c)) {
          rejected.push(c);
          continue;
        }
        const refuse = (reason: string) => rejected.push({ t: c.t, id: c.id, f: c.f, h: c.h, reason });
        if (stampWall(c.h) > limit) {
          refuse(REASONS.future);
          continue;
        }
        if (isPurged(c.t, c.id)) {
          refuse(REASONS.purged);
          continue;
        }
        const stored = this.s.get.get(accountId, c.t, c.id, c.f);
        if (stored === undefined || c.h > stored.h) {
          this.s.upsert.run(accountId, c.t, c.id, c.f, c.v, c.h, ++seq);
          bytes += cellBytes(c.t, c.id, c.f, c.v, c.h);
          if (stored) bytes -= cellBytes(c.t, c.id, c.f, stored.v, stored.h);
          if (c.f === "purged_at" && c.v !== "null") {
            bytes += this.scrubRecord(accountId, c.t, c.id, c.v);
            purged.set(`${c.t}\u0000${c.id}`, true);
          }
        } else if (c.h < stored.h) {
          // The stored cell wins. Put it at the end of the feed again so that the pusher,
          // whose cursor may already be past it, pulls it and converges.
          this.s.reseq.run(++seq, accountId, c.t, c.id, c.f);
        }
        // An equal stamp is the same write again (a retry after a lost reply): nothing to do.
      }
      const quota = before.quota_bytes;
      if (quota !== null && bytes > before.bytes && bytes + this.otherBytes(accountId) > quota) {
        throw new ApiError(413, { error: "quota" });
      }
      this.s.saveAccount.run(seq, bytes, accountId);
    })();

    if (seq !== before.seq) this.emit(accountId, seq);
    return rejected;
  }

  /** One page of the feed after `since`. */
  pull(accountId: string, since: number, limit: number): PullPage {
    const rows = this.s.page.all(accountId, since, limit + 1);
    const more = rows.length > limit;
    if (more) rows.pop();
    const text = JSON.stringify;
    const parts = rows.map(
      (r) => `{"t":${text(r.t)},"id":${text(r.id)},"f":${text(r.f)},"v":${r.v},"h":${text(r.h)}}`,
    );
    return {
      changesJson: `[${parts.join(",")}]`,
      count: rows.length,
      cursor: rows.length > 0 ? rows[rows.length - 1]!.seq : since,
      more,
    };
  }

  /**
   * Cells the service writes itself, each stamped by the service clock above the stamp
   * already stored for it. Returns the new feed position.
   */
  write(accountId: string, cells: ServiceCell[]): number {
    const before = this.s.account.get(accountId)!;
    let { seq, bytes } = before;
    this.db.transaction(() => {
      for (const c of cells) {
        const v = JSON.stringify(c.v ?? null);
        const stored = this.s.get.get(accountId, c.t, c.id, c.f);
        const h = this.clock.above(stored?.h);
        this.s.upsert.run(accountId, c.t, c.id, c.f, v, h, ++seq);
        bytes += cellBytes(c.t, c.id, c.f, v, h);
        if (stored) bytes -= cellBytes(c.t, c.id, c.f, stored.v, stored.h);
        if (c.f === "purged_at" && v !== "null") bytes += this.scrubRecord(accountId, c.t, c.id, v);
      }
      this.s.saveAccount.run(seq, bytes, accountId);
      this.meta.set("clock", this.clock.last());
    })();
    if (seq !== before.seq) this.emit(accountId, seq);
    return seq;
  }

  /** A stored cell's value (JSON text) and stamp. */
  get(accountId: string, t: string, id: string, f: string): { v: string; h: string } | null {
    return this.s.get.get(accountId, t, id, f) ?? null;
  }

  /** True when the record has any cell at all. */
  hasRecord(accountId: string, t: string, id: string): boolean {
    return this.s.hasRecord.get(accountId, t, id) !== undefined;
  }

  isPurged(accountId: string, t: string, id: string): boolean {
    const cell = this.s.get.get(accountId, t, id, "purged_at");
    return cell !== undefined && cell.v !== "null";
  }

  /** Every cell of the account, sorted by key. */
  all(accountId: string): StoredCell[] {
    return this.s.all.all(accountId);
  }

  /** Replaces all of an account's cells (a restore from a backup); positions are kept. */
  replaceAll(accountId: string, rows: StoredCell[]): void {
    this.db.transaction(() => {
      this.s.clear.run(accountId);
      for (const r of rows) this.s.insertRow.run(accountId, r.t, r.id, r.f, r.v, r.h, r.seq);
      const before = this.s.account.get(accountId)!;
      this.s.saveAccount.run(before.seq, this.s.bytes.get(accountId)?.n ?? 0, accountId);
    })();
  }

  /**
   * Removes a purged record's content as every device does when the purge reaches it:
   * a null `deleted_at` takes the purge time, every other field but the reserved ones
   * becomes null. Stamps and feed positions stay, so this sends nothing anywhere.
   * Returns the change in bytes.
   */
  private scrubRecord(accountId: string, t: string, id: string, purgedAt: string): number {
    let delta = 0;
    for (const cell of this.s.record.all(accountId, t, id)) {
      let next: string | null = null;
      if (cell.f === "deleted_at") {
        if (cell.v === "null") next = purgedAt;
      } else if (!KEPT_ON_SCRUB.has(cell.f) && cell.v !== "null") {
        next = "null";
      }
      if (next === null) continue;
      this.s.setValue.run(next, accountId, t, id, cell.f);
      delta += next.length - cell.v.length;
    }
    return delta;
  }

  private emit(accountId: string, seq: number): void {
    for (const listener of this.listeners) listener(accountId, seq);
  }
}
