// Attachment bytes in IndexedDB, by content hash. The bytes of a hash never
// change, so a second put only ever marks the file pending.
import type Dexie from "dexie";
import type { Table } from "dexie";
import type { AttachmentStore, FileInfo } from "../data/store";
import { openKindDb } from "./schema";

interface FileRow {
  hash: string;
  blob: Blob;
  size: number;
  pending: 0 | 1;
}

/** A stored file with its bytes, for the export of local data. */
export interface StoredFile {
  hash: string;
  blob: Blob;
  pending: boolean;
}

function info(row: FileRow): FileInfo {
  return { hash: row.hash, size: row.size, pending: row.pending === 1 };
}

export class BrowserAttachmentStore implements AttachmentStore {
  readonly db: Dexie;

  constructor(name = "hollyvane-files") {
    this.db = openKindDb("files", name);
  }

  private get files(): Table<FileRow, string> {
    return this.db.table("files");
  }

  async put(hash: string, blob: Blob, pending: boolean): Promise<void> {
    await this.db.transaction("rw", this.files, async () => {
      const existing = await this.files.get(hash);
      if (existing) {
        if (pending && existing.pending !== 1) await this.files.update(hash, { pending: 1 });
        return;
      }
      await this.files.put({ hash, blob, size: blob.size, pending: pending ? 1 : 0 });
    });
  }

  async get(hash: string): Promise<Blob | undefined> {
    return (await this.files.get(hash))?.blob;
  }

  /** Up to `length` bytes from `offset`; empty past the end, undefined for an unknown hash. */
  async read(hash: string, offset: number, length: number): Promise<Uint8Array | undefined> {
    const row = await this.files.get(hash);
    if (!row) return undefined;
    const start = Math.max(0, offset);
    const end = Math.min(row.blob.size, start + Math.max(0, length));
    if (start >= end) return new Uint8Array(0);
    return new Uint8Array(await row.blob.slice(start, end).arrayBuffer());
  }

  async stat(hash: string): Promise<FileInfo | undefined> {
    const row = await this.files.get(hash);
    return row ? info(row) : undefined;
  }

  async has(hash: string): Promise<boolean> {
    return (await this.files.where("hash").equals(hash).count()) > 0;
  }

  async setPending(hash: string, pending: boolean): Promise<void> {
    await this.files.update(hash, { pending: pending ? 1 : 0 });
  }

  async delete(hash: string): Promise<void> {
    await this.files.delete(hash);
  }

  async listPending(): Promise<FileInfo[]> {
    return (await this.files.where("pending").equals(1).toArray()).map(info);
  }

  async list(): Promise<FileInfo[]> {
    return (await this.files.toArray()).map(info);
  }

  async all(): Promise<StoredFile[]> {
    return (await this.files.toArray()).map((r) => ({ hash: r.hash, blob: r.blob, pending: r.pending === 1 }));
  }

  destroy(): Promise<void> {
    return this.db.delete();
  }

  close(): void {
    this.db.close();
  }
}
