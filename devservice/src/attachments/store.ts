import { type Hash, createHash } from "node:crypto";
import type { Readable } from "node:stream";
import type { Accounts } from "../auth/accounts.js";
import type { Db } from "../db/database.js";
import { ApiError, apiError, badRequest } from "../http/errors.js";
import type { Cells } from "../sync/cells.js";
import type { Clock } from "../util/time.js";
import type { BlobStore } from "./blobs.js";

/** 64 lower-case hex digits: the SHA-256 of the bytes. */
export const HASH = /^[0-9a-f]{64}$/;
/** Largest chunk of one PUT. */
export const CHUNK_LIMIT = 8 * 1024 * 1024;
/** Largest attachment. */
export const MAX_SIZE = 1024 * 1024 * 1024;

export interface UploadStatus {
  stored: boolean;
  received: number;
}

interface Row {
  size: number;
  received: number;
  stored: number;
}

interface Digest {
  hash: Hash;
  /** Bytes fed so far. */
  at: number;
}

interface CutRule {
  account: string | null;
  after: number;
  count: number;
}

/**
 * Attachments of each account, named by the SHA-256 of their bytes and uploaded in
 * resumable chunks: a chunk is taken only at the offset the service has reached, and the
 * bytes are verified against their name before the attachment counts as stored. Nothing
 * is shared between accounts: another account holding the same file tells nothing.
 */
export class Attachments {
  private readonly digests = new Map<string, Digest>();
  private readonly snapshots = new Map<string, Set<string>>();
  private cuts: CutRule[] = [];
  private readonly s;

  constructor(
    private readonly db: Db,
    private readonly blobs: BlobStore,
    private readonly cells: Cells,
    private readonly accounts: Accounts,
    private readonly now: Clock,
  ) {
    this.s = {
      row: db.prepare<[string, string], Row>(
        "SELECT size, received, stored FROM attachments WHERE account_id = ? AND hash = ?",
      ),
      insert: db.prepare(
        "INSERT INTO attachments (account_id, hash, size, received, stored, created_at) VALUES (?, ?, ?, 0, 0, ?)",
      ),
      received: db.prepare("UPDATE attachments SET received = ? WHERE account_id = ? AND hash = ?"),
      stored: db.prepare("UPDATE attachments SET stored = 1, received = size WHERE account_id = ? AND hash = ?"),
      remove: db.prepare("DELETE FROM attachments WHERE account_id = ? AND hash = ?"),
      list: db.prepare<[string], Row & { hash: string }>(
        "SELECT hash, size, received, stored FROM attachments WHERE account_id = ? ORDER BY created_at, hash",
      ),
      usage: db.prepare<[string], { n: number | null }>(
        "SELECT sum(received) AS n FROM attachments WHERE account_id = ?",
      ),
    };
  }

  /** Bytes held for the account, uploads in progress included. */
  usage(accountId: string): number {
    return this.s.usage.get(accountId)?.n ?? 0;
  }

  status(accountId: string, hash: string): UploadStatus {
    const row = this.row(accountId, hash);
    if (row?.stored) {
      this.announceStored(accountId, hash);
      return { stored: true, received: row.size };
    }
    return { stored: false, received: row?.received ?? 0 };
  }

  /**
   * Takes one chunk at `offset` of a file of `size` bytes. The last chunk verifies the
   * whole file; bytes that do not match their name are discarded.
   */
  put(accountId: string, hash: string, offset: number, size: number, chunk: Buffer): UploadStatus {
    const outcome = this.db.transaction((): UploadStatus | "mismatch" => {
      let row = this.row(accountId, hash);
      if (row?.stored) {
        this.announceStored(accountId, hash);
        return { stored: true, received: row.size };
      }
      if (row && row.size !== size) {
        // The same name with another size cannot be the same file: start over.
        this.forget(accountId, hash);
        row = null;
      }
      const received = row?.received ?? 0;
      if (offset !== received) {
        throw new ApiError(409, { error: "offset_mismatch", stored: false, received });
      }
      if (offset + chunk.length > size) throw badRequest("the chunk runs past the end of the file");
      this.checkQuota(accountId, chunk.length);

      if (!row) {
        // Bytes left over from an upload whose row never got written are not to be trusted.
        this.blobs.discardPartial(accountId, hash);
        this.s.insert.run(accountId, hash, size, this.now());
      }
      const digest = this.digestAt(accountId, hash, received);
      try {
        this.blobs.appendPartial(accountId, hash, received, chunk);
      } catch (err) {
        if (isNoSpace(err)) throw apiError(413, "quota", { kind: "server_space" });
        throw err;
      }
      digest.hash.update(chunk);
      digest.at += chunk.length;
      const now = received + chunk.length;
      this.s.received.run(now, accountId, hash);
      if (now < size) return { stored: false, received: now };

      this.digests.delete(key(accountId, hash));
      if (digest.hash.digest("hex") !== hash) {
        this.forget(accountId, hash);
        return "mismatch";
      }
      this.blobs.commit(accountId, hash);
      this.s.stored.run(accountId, hash);
      this.cells.write(accountId, [{ t: "attachment", id: hash, f: "stored", v: true }]);
      return { stored: true, received: size };
    })();
    // Thrown outside the transaction, so that discarding the bytes is kept.
    if (outcome === "mismatch") throw apiError(400, "hash_mismatch");
    return outcome;
  }

  /** The size and first bytes of a stored attachment, or null when it is not stored. */
  find(accountId: string, hash: string, headBytes: number): { size: number; head: Buffer } | null {
    const row = this.s.row.get(accountId, hash);
    if (!row?.stored) return null;
    return { size: row.size, head: this.blobs.head(accountId, hash, headBytes) };
  }

  open(accountId: string, hash: string): Readable {
    return this.blobs.open(accountId, hash);
  }

  /** Every attachment of the account (test controls). */
  list(accountId: string): { hash: string; size: number; received: number; stored: boolean }[] {
    return this.s.list.all(accountId).map((r) => ({ ...r, stored: r.stored === 1 }));
  }

  /**
   * Test control: the next `count` chunks (of one account, or any) keep only their first
   * `after` bytes, and their connection is cut, as when a network drops mid-upload.
   */
  cutNext(after: number, count: number, accountId: string | null): void {
    this.cuts.push({ account: accountId, after, count });
  }

  /** The bytes to keep of this chunk when a cut is due, else null. Spends the cut. */
  takeCut(accountId: string): number | null {
    const rule = this.cuts.find((c) => c.account === null || c.account === accountId);
    if (!rule) return null;
    rule.count--;
    this.cuts = this.cuts.filter((c) => c.count > 0);
    return rule.after;
  }

  clearCuts(): void {
    this.cuts = [];
  }

  snapshot(accountId: string): void {
    this.snapshots.set(accountId, new Set(this.list(accountId).filter((a) => a.stored).map((a) => a.hash)));
  }

  /**
   * A restore of the service's data: every attachment dropped, or those not stored at
   * the last snapshot. Uploads in progress are dropped in both cases.
   */
  restore(accountId: string, to: "keep" | "empty" | "snapshot"): void {
    if (to === "keep") return;
    const kept = to === "snapshot" ? (this.snapshots.get(accountId) ?? new Set<string>()) : new Set<string>();
    this.db.transaction(() => {
      for (const a of this.list(accountId)) {
        if (a.stored && kept.has(a.hash)) continue;
        this.forget(accountId, a.hash);
        if (a.stored) this.blobs.remove(accountId, a.hash);
      }
    })();
  }

  /** The row, with an upload in progress squared with the bytes actually held. */
  private row(accountId: string, hash: string): Row | null {
    const row = this.s.row.get(accountId, hash);
    if (!row || row.stored) return row ?? null;
    // A crash between writing bytes and recording them leaves the two apart.
    const held = this.blobs.partialSize(accountId, hash);
    if (held > row.received) {
      this.blobs.truncatePartial(accountId, hash, row.received);
    } else if (held < row.received) {
      row.received = held;
      this.s.received.run(held, accountId, hash);
    }
    return row;
  }

  private checkQuota(accountId: string, adding: number): void {
    if (adding === 0) return;
    const account = this.accounts.byId(accountId);
    const quota = account?.quota_bytes ?? null;
    if (quota === null) return;
    if (account!.bytes + this.usage(accountId) + adding > quota) {
      throw apiError(413, "quota", { kind: "account" });
    }
  }

  /** The running digest of an upload in progress, rebuilt from its bytes when needed. */
  private digestAt(accountId: string, hash: string, received: number): Digest {
    const k = key(accountId, hash);
    const known = this.digests.get(k);
    if (known && known.at === received) return known;
    const digest: Digest = { hash: createHash("sha256"), at: received };
    if (received > 0) this.blobs.readPartial(accountId, hash, (bytes) => digest.hash.update(bytes));
    this.digests.set(k, digest);
    return digest;
  }

  /** Drops an upload in progress and its row. */
  private forget(accountId: string, hash: string): void {
    this.blobs.discardPartial(accountId, hash);
    this.s.remove.run(accountId, hash);
    this.digests.delete(key(accountId, hash));
  }

  /** Makes sure the record says `stored`, so clients that wait for it stop waiting. */
  private announceStored(accountId: string, hash: string): void {
    const cell = this.cells.get(accountId, "attachment", hash, "stored");
    if (cell?.v !== "true") this.cells.write(accountId, [{ t: "attachment", id: hash, f: "stored", v: true }]);
  }
}

function key(accountId: string, hash: string): string {
  return `${accountId}\u0000${hash}`;
}

function isNoSpace(err: unknown): boolean {
  const code = (err as { code?: unknown } | null)?.code;
  return code === "ENOSPC" || code === "EDQUOT";
}
