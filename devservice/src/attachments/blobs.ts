import {
  closeSync,
  createReadStream,
  fsyncSync,
  mkdirSync,
  openSync,
  readSync,
  renameSync,
  rmSync,
  statSync,
  truncateSync,
  writeSync,
} from "node:fs";
import { join } from "node:path";
import { Readable } from "node:stream";
import type { Db } from "../db/database.js";
import { isUuid } from "../util/ids.js";

/**
 * Where attachment bytes live, per account and hash: an upload in progress ("partial"),
 * then, once verified, the complete file. Every call is synchronous, so one request's
 * checks and writes never interleave with another's.
 */
export interface BlobStore {
  /** Bytes held of the partial upload (0 when none). */
  partialSize(account: string, hash: string): number;
  /** Cuts the partial upload back to `size` bytes. */
  truncatePartial(account: string, hash: string, size: number): void;
  appendPartial(account: string, hash: string, offset: number, chunk: Buffer): void;
  /** Feeds the partial upload to `sink` in order (to rebuild its digest). */
  readPartial(account: string, hash: string, sink: (bytes: Buffer) => void): void;
  /** The partial upload becomes the complete file, durably. */
  commit(account: string, hash: string): void;
  discardPartial(account: string, hash: string): void;
  /** Up to `n` first bytes of a complete file. */
  head(account: string, hash: string, n: number): Buffer;
  /** The bytes of a complete file. */
  open(account: string, hash: string): Readable;
  remove(account: string, hash: string): void;
}

const SLICE = 8 * 1024 * 1024;

/** Files under `<root>/<account id>/<hash>`, uploads in progress as `<hash>.part`. */
export class DiskBlobs implements BlobStore {
  constructor(private readonly root: string) {
    mkdirSync(root, { recursive: true, mode: 0o700 });
  }

  partialSize(account: string, hash: string): number {
    try {
      return statSync(this.path(account, hash, true)).size;
    } catch {
      return 0;
    }
  }

  truncatePartial(account: string, hash: string, size: number): void {
    truncateSync(this.path(account, hash, true), size);
  }

  appendPartial(account: string, hash: string, _offset: number, chunk: Buffer): void {
    mkdirSync(this.dir(account), { recursive: true, mode: 0o700 });
    // The partial is cut back to the recorded length before each append.
    const fd = openSync(this.path(account, hash, true), "a", 0o600);
    try {
      let done = 0;
      while (done < chunk.length) done += writeSync(fd, chunk, done, chunk.length - done);
    } finally {
      closeSync(fd);
    }
  }

  readPartial(account: string, hash: string, sink: (bytes: Buffer) => void): void {
    const fd = openSync(this.path(account, hash, true), "r");
    try {
      const buf = Buffer.allocUnsafe(SLICE);
      for (;;) {
        const n = readSync(fd, buf, 0, SLICE, null);
        if (n === 0) break;
        sink(buf.subarray(0, n));
      }
    } finally {
      closeSync(fd);
    }
  }

  commit(account: string, hash: string): void {
    const part = this.path(account, hash, true);
    const fd = openSync(part, "r+");
    try {
      fsyncSync(fd);
    } finally {
      closeSync(fd);
    }
    renameSync(part, this.path(account, hash, false));
    const dir = openSync(this.dir(account), "r");
    try {
      fsyncSync(dir);
    } finally {
      closeSync(dir);
    }
  }

  discardPartial(account: string, hash: string): void {
    rmSync(this.path(account, hash, true), { force: true });
  }

  head(account: string, hash: string, n: number): Buffer {
    const fd = openSync(this.path(account, hash, false), "r");
    try {
      const buf = Buffer.alloc(n);
      return buf.subarray(0, readSync(fd, buf, 0, n, 0));
    } finally {
      closeSync(fd);
    }
  }

  open(account: string, hash: string): Readable {
    return createReadStream(this.path(account, hash, false), { highWaterMark: 1024 * 1024 });
  }

  remove(account: string, hash: string): void {
    rmSync(this.path(account, hash, false), { force: true });
  }

  private dir(account: string): string {
    // Account ids are service-made UUIDs; anything else never becomes a path.
    if (!isUuid(account)) throw new Error("not an account id");
    return join(this.root, account);
  }

  private path(account: string, hash: string, partial: boolean): string {
    if (!/^[0-9a-f]{64}$/.test(hash)) throw new Error("not an attachment hash");
    return join(this.dir(account), partial ? `${hash}.part` : hash);
  }
}

/** Rows of the service's own database, for services that keep no files (in-memory runs). */
export class SqliteBlobs implements BlobStore {
  private readonly s;

  constructor(db: Db) {
    this.s = {
      size: db.prepare<[string, string], { n: number | null }>(
        "SELECT sum(length(data)) AS n FROM attachment_bytes WHERE account_id = ? AND hash = ?",
      ),
      chunks: db.prepare<[string, string], { offset: number; data: Buffer }>(
        "SELECT offset, data FROM attachment_bytes WHERE account_id = ? AND hash = ? ORDER BY offset",
      ),
      offsets: db.prepare<[string, string], { offset: number }>(
        "SELECT offset FROM attachment_bytes WHERE account_id = ? AND hash = ? ORDER BY offset",
      ),
      chunk: db.prepare<[string, string, number], { data: Buffer }>(
        "SELECT data FROM attachment_bytes WHERE account_id = ? AND hash = ? AND offset = ?",
      ),
      insert: db.prepare("INSERT INTO attachment_bytes (account_id, hash, offset, data) VALUES (?, ?, ?, ?)"),
      cutFrom: db.prepare("DELETE FROM attachment_bytes WHERE account_id = ? AND hash = ? AND offset >= ?"),
      setData: db.prepare("UPDATE attachment_bytes SET data = ? WHERE account_id = ? AND hash = ? AND offset = ?"),
      remove: db.prepare("DELETE FROM attachment_bytes WHERE account_id = ? AND hash = ?"),
      first: db.prepare<[string, string], { data: Buffer }>(
        "SELECT data FROM attachment_bytes WHERE account_id = ? AND hash = ? ORDER BY offset LIMIT 1",
      ),
    };
  }

  partialSize(account: string, hash: string): number {
    return this.s.size.get(account, hash)?.n ?? 0;
  }

  truncatePartial(account: string, hash: string, size: number): void {
    this.s.cutFrom.run(account, hash, size);
    for (const c of this.s.chunks.all(account, hash)) {
      if (c.offset + c.data.length > size) this.s.setData.run(c.data.subarray(0, size - c.offset), account, hash, c.offset);
    }
  }

  appendPartial(account: string, hash: string, offset: number, chunk: Buffer): void {
    if (chunk.length > 0) this.s.insert.run(account, hash, offset, chunk);
  }

  readPartial(account: string, hash: string, sink: (bytes: Buffer) => void): void {
    for (const { offset } of this.s.offsets.all(account, hash)) {
      sink(this.s.chunk.get(account, hash, offset)!.data);
    }
  }

  commit(): void {
    // The rows already are the file; the attachment's record says it is complete.
  }

  discardPartial(account: string, hash: string): void {
    this.s.remove.run(account, hash);
  }

  head(account: string, hash: string, n: number): Buffer {
    return this.s.first.get(account, hash)?.data.subarray(0, n) ?? Buffer.alloc(0);
  }

  open(account: string, hash: string): Readable {
    // One chunk per read, never an open cursor: other requests use the connection meanwhile.
    const offsets = this.s.offsets.all(account, hash).map((r) => r.offset);
    const chunk = this.s.chunk;
    return Readable.from(
      (function* () {
        for (const offset of offsets) {
          const row = chunk.get(account, hash, offset);
          if (row) yield row.data;
        }
      })(),
    );
  }

  remove(account: string, hash: string): void {
    this.s.remove.run(account, hash);
  }
}
