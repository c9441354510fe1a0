// Attachment bytes in the desktop shell's file store. Files are written in
// 8 MiB raw chunks (the bridge's only raw-body command) and read back in
// pieces of the same size.
import { byteCount, bytesAnswer, flag, isNotFound, isObject, listAnswer, unreadable, type Invoke } from "../platform";
import { trackWrite } from "./writes";
import type { AttachmentStore, FileInfo } from "../data/store";

/** Bytes per `files_put` call and per read of a whole file. */
export const FILE_CHUNK = 8 * 1024 * 1024;

function readInfo(command: string, raw: unknown): FileInfo {
  const size = isObject(raw) ? byteCount(raw.size) : undefined;
  if (!isObject(raw) || typeof raw.hash !== "string" || size === undefined) throw unreadable(command);
  return { hash: raw.hash, size, pending: flag(raw.pending) };
}

function readProgress(raw: unknown): { received: number; complete: boolean } {
  const received = isObject(raw) ? byteCount(raw.received) : undefined;
  if (!isObject(raw) || received === undefined) throw unreadable("files_put");
  return { received, complete: raw.complete === true };
}

const ignore = (): void => undefined;

export class DesktopAttachmentStore implements AttachmentStore {
  /** The latest write of each hash, settled either way; later writes of the hash wait for it. */
  private readonly writes = new Map<string, Promise<void>>();

  constructor(
    private readonly invoke: Invoke,
    private readonly chunk = FILE_CHUNK,
  ) {}

  /** Writes of one hash run one after another, so two never interleave their chunks. */
  put(hash: string, blob: Blob, pending: boolean): Promise<void> {
    const previous = this.writes.get(hash) ?? Promise.resolve();
    const write = previous.then(() => this.write(hash, blob, pending));
    const done = write.then(ignore, ignore);
    this.writes.set(hash, done);
    void done.then(() => {
      if (this.writes.get(hash) === done) this.writes.delete(hash);
    });
    return trackWrite(write);
  }

  /**
   * Sends the file from offset 0 until the shell says it is complete (also
   * when it had it before). A failure leaves the shell's partial file, which
   * the next write from offset 0 replaces.
   */
  private async write(hash: string, blob: Blob, pending: boolean): Promise<void> {
    const size = blob.size;
    let offset = 0;
    do {
      const bytes = new Uint8Array(await blob.slice(offset, Math.min(size, offset + this.chunk)).arrayBuffer());
      const progress = readProgress(
        await this.invoke("files_put", bytes, {
          headers: {
            "x-hollyvane-hash": hash,
            "x-hollyvane-offset": String(offset),
            "x-hollyvane-size": String(size),
            "x-hollyvane-pending": pending ? "1" : "0",
          },
        }),
      );
      if (progress.complete) return;
      offset += bytes.length;
    } while (offset < size);
  }

  /** A byte range, or nothing when the shell does not hold the file. */
  async read(hash: string, offset: number, length: number): Promise<Uint8Array | undefined> {
    try {
      return bytesAnswer("files_get", await this.invoke("files_get", { hash, offset, length }));
    } catch (error) {
      if (isNotFound(error)) return undefined;
      throw error;
    }
  }

  async get(hash: string): Promise<Blob | undefined> {
    const info = await this.stat(hash);
    if (!info) return undefined;
    const pieces: Uint8Array[] = [];
    for (let offset = 0; offset < info.size; offset += this.chunk) {
      const piece = await this.read(hash, offset, Math.min(this.chunk, info.size - offset));
      if (!piece) return undefined;
      pieces.push(piece);
    }
    return new Blob(pieces as BlobPart[]);
  }

  async stat(hash: string): Promise<FileInfo | undefined> {
    const reply = await this.invoke("files_stat", { hash });
    return reply === null ? undefined : readInfo("files_stat", reply);
  }

  async has(hash: string): Promise<boolean> {
    return (await this.stat(hash)) !== undefined;
  }

  async setPending(hash: string, pending: boolean): Promise<void> {
    await trackWrite(this.invoke("files_set_pending", { hash, pending }));
  }

  async delete(hash: string): Promise<void> {
    await trackWrite(this.invoke("files_delete", { hash }));
  }

  async list(): Promise<FileInfo[]> {
    return listAnswer("files_list", await this.invoke("files_list")).map((raw) => readInfo("files_list", raw));
  }

  async listPending(): Promise<FileInfo[]> {
    return (await this.list()).filter((info) => info.pending);
  }
}
