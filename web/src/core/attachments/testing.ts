// Test support for attachments: a file store in memory and a small upload
// service that checks offsets and hashes the way the real one does.
import { createHash } from "node:crypto";
import { HttpError } from "../api/errors";
import type { AttachmentStore, FileInfo } from "../data/store";
import type { UploadTransport } from "./transport";

/** A file store in memory. */
export class MemoryFileStore implements AttachmentStore {
  readonly files = new Map<string, { blob: Blob; pending: boolean }>();
  readonly calls: string[] = [];

  async put(hash: string, blob: Blob, pending: boolean): Promise<void> {
    this.calls.push(`put:${hash.slice(0, 4)}:${pending}`);
    const existing = this.files.get(hash);
    if (existing) {
      if (pending) existing.pending = true;
      return;
    }
    this.files.set(hash, { blob, pending });
  }

  async get(hash: string): Promise<Blob | undefined> {
    return this.files.get(hash)?.blob;
  }

  async read(hash: string, offset: number, length: number): Promise<Uint8Array | undefined> {
    const file = this.files.get(hash);
    if (!file) return undefined;
    return new Uint8Array(await file.blob.slice(offset, offset + length).arrayBuffer());
  }

  async stat(hash: string): Promise<FileInfo | undefined> {
    const file = this.files.get(hash);
    return file ? { hash, size: file.blob.size, pending: file.pending } : undefined;
  }

  async has(hash: string): Promise<boolean> {
    return this.files.has(hash);
  }

  async setPending(hash: string, pending: boolean): Promise<void> {
    const file = this.files.get(hash);
    if (file) file.pending = pending;
  }

  async delete(hash: string): Promise<void> {
    this.calls.push(`delete:${hash.slice(0, 4)}`);
    this.files.delete(hash);
  }

  async list(): Promise<FileInfo[]> {
    return [...this.files].map(([hash, f]) => ({ hash, size: f.blob.size, pending: f.pending }));
  }

  async listPending(): Promise<FileInfo[]> {
    return (await this.list()).filter((f) => f.pending);
  }
}

/** A file of the given bytes with its hash. */
export function fileOf(bytes: Uint8Array | string, name = "file.bin", type = ""): { file: File; hash: string } {
  const data = typeof bytes === "string" ? new TextEncoder().encode(bytes) : bytes;
  return {
    file: new File([data as BlobPart], name, { type }),
    hash: createHash("sha256").update(data).digest("hex"),
  };
}

/** What a scripted call does instead of its normal work. */
export type Fault = Error | { keep: number; error: Error };

/** An upload service in memory: offsets must match, the whole file must match its hash. */
export class FakeUploadService {
  readonly held = new Map<string, Uint8Array[]>();
  readonly stored = new Set<string>();
  /** Every call, as "status:<hash4>" or "put:<hash4>:<offset>". */
  readonly calls: string[] = [];
  /** Faults for the next PUTs: an error, or keep some bytes of the chunk and then fail (a cut connection). */
  readonly putFaults: Fault[] = [];
  readonly statusFaults: Error[] = [];
  /** A status to report instead of the truth. */
  lie: ((hash: string) => { stored: boolean; received: number } | null) | null = null;
  inFlight = 0;
  maxInFlight = 0;

  readonly transport: UploadTransport = {
    status: async (hash) => {
      this.calls.push(`status:${hash.slice(0, 4)}`);
      await Promise.resolve();
      const fault = this.statusFaults.shift();
      if (fault) throw fault;
      return this.status(hash);
    },
    put: async (hash, offset, size, chunk) => {
      this.calls.push(`put:${hash.slice(0, 4)}:${offset}`);
      this.inFlight++;
      this.maxInFlight = Math.max(this.maxInFlight, this.inFlight);
      try {
        for (let i = 0; i < 3; i++) await Promise.resolve();
        const fault = this.putFaults.shift();
        if (fault instanceof Error) throw fault;
        const received = this.received(hash);
        if (offset !== received) throw new HttpError(409, "Conflict", { error: "offset", ...this.status(hash) });
        if (offset + chunk.length > size) throw new HttpError(400, "Bad Request", { error: "past the end" });
        const parts = this.held.get(hash) ?? [];
        parts.push(fault ? chunk.slice(0, fault.keep) : chunk.slice());
        this.held.set(hash, parts);
        if (fault) throw fault.error;
        if (this.received(hash) === size) {
          const digest = createHash("sha256");
          for (const p of parts) digest.update(p);
          if (digest.digest("hex") !== hash) {
            this.held.delete(hash);
            throw new HttpError(400, "Bad Request", { error: "hash_mismatch" });
          }
          this.stored.add(hash);
        }
        return this.status(hash);
      } finally {
        this.inFlight--;
      }
    },
  };

  puts(): string[] {
    return this.calls.filter((c) => c.startsWith("put:"));
  }

  private received(hash: string): number {
    return (this.held.get(hash) ?? []).reduce((n, p) => n + p.length, 0);
  }

  private status(hash: string): { stored: boolean; received: number } {
    return this.lie?.(hash) ?? { stored: this.stored.has(hash), received: this.stored.has(hash) ? 0 : this.received(hash) };
  }
}
