// The attachment manager: adds files (hash, keep locally, write the record),
// hands out displayable URLs, drops local copies the service no longer needs
// or no longer holds, and owns the upload queue.
import type { RecordEngine } from "../data/engine";
import { isLive, type EngineRecord, type Fields } from "../data/record";
import type { AttachmentStore } from "../data/store";
import { formatSize, guessMime, pastedName } from "./files";
import { MiB, sha256Hex, type HashOptions } from "./hash";
import { attachmentRef } from "./refs";
import type { UploadTransport } from "./transport";
import { UploadQueue, type UploadProgress, type UploadQueueOptions } from "./uploadQueue";
import { UrlCache, objectUrlFor, pageObjectUrls, type ObjectUrls } from "./urls";
import { errorText } from "../../lib/errorText";

export const ATTACHMENT_TYPE = "attachment";
/** Largest attachment, whatever the setting says. */
export const MAX_ATTACHMENT_BYTES = 1024 * MiB;

/** The notes settings group holds the user's attachment limit in MiB (1 to 1024). */
const NOTES_SETTINGS = "notes";
const LIMIT_FIELD = "attachment_max_mb";
const DEFAULT_LIMIT_MB = 1024;

/** The user's attachment limit in MiB. */
export function attachmentLimitMb(engine: RecordEngine): number {
  const value = engine.get("setting", NOTES_SETTINGS)?.fields[LIMIT_FIELD];
  return typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= 1024 ? value : DEFAULT_LIMIT_MB;
}

/** A file being added, or the reason it could not be. */
export interface AttachmentNotice {
  id: number;
  name: string;
  /** 0 to 1: the share hashed so far. */
  progress: number;
  error?: string;
}

export interface AttachmentManagerOptions {
  /** On the desktop the file store keeps every file, uploaded or not. */
  desktop: boolean;
  transport: UploadTransport;
  /** The bytes from the service (desktop). */
  download: (hash: string) => Promise<Blob>;
  /** The service's address of the bytes (browser). */
  remoteUrl: (hash: string) => string;
  releaseDelayMs?: number;
  queue?: UploadQueueOptions;
  objectUrls?: ObjectUrls;
  hash?: HashOptions;
}

const ignore = (): void => undefined;

/** A file kept on this device, and the write its record needs (null: the record is as it should be). */
export interface KeptFile {
  hash: string;
  ref: string;
  record: { type: string; id: string; fields: Fields } | null;
}


export class AttachmentManager {
  /** Files being added and refusals, newest last. Replaced on every change. */
  notices: readonly AttachmentNotice[] = [];
  /** Raised with every notification. */
  version = 0;
  readonly canOpenInTab: boolean;
  readonly queue: UploadQueue;

  private readonly urls: UrlCache;
  private readonly objectUrls: ObjectUrls;
  private readonly listeners = new Set<() => void>();
  private nextNotice = 1;
  /** Hashes whose `stored` false was acted on. */
  private readonly dropped = new Set<string>();
  /**
   * Browser: uploaded copies kept until the record says the service has
   * them, so the file shows meanwhile.
   */
  private readonly awaitingStored = new Set<string>();
  private records: readonly EngineRecord[] = [];
  private recordsVersion = -1;
  /** The record watch while started; null while stopped. */
  private unwatch: (() => void) | null = null;
  /** The start in progress or done; null while stopped. */
  private starting: Promise<void> | null = null;
  /** Raised by every stop, so a start still reading the store gives up. */
  private stops = 0;

  constructor(
    readonly engine: RecordEngine,
    readonly files: AttachmentStore,
    private readonly options: AttachmentManagerOptions,
  ) {
    this.canOpenInTab = !options.desktop;
    this.objectUrls = options.objectUrls ?? pageObjectUrls;
    this.urls = new UrlCache((hash) => this.resolve(hash), this.objectUrls, options.releaseDelayMs);
    const onStored = options.queue?.onStored;
    this.queue = new UploadQueue(files, options.transport, {
      ...options.queue,
      onStored: (hash) => {
        if (!options.desktop) {
          this.awaitingStored.add(hash);
          this.dropUploaded();
        }
        onStored?.(hash);
      },
    });
    this.queue.subscribe(() => this.notify());
  }

  /**
   * Follows the attachment records and lets uploads run; in a browser also
   * finds uploaded copies kept from an earlier page. Starting again after
   * `stop` takes the work up again; a start while started joins it.
   */
  start(): Promise<void> {
    this.starting ??= this.begin(this.stops);
    return this.starting;
  }

  private async begin(run: number): Promise<void> {
    this.queue.resume();
    if (!this.options.desktop) {
      const listed = await this.files.list();
      if (this.stops !== run) return;
      for (const info of listed) if (!info.pending) this.awaitingStored.add(info.hash);
    }
    this.unwatch = this.engine.subscribe(() => this.onRecords());
    this.onRecords();
  }

  /** Stops the queue and the record watch. */
  stop(): void {
    this.stops++;
    this.starting = null;
    this.queue.stop();
    this.unwatch?.();
    this.unwatch = null;
  }

  // ---- Adding ----------------------------------------------------------------

  /** Adds files one after another; returns the references of those added and starts their upload. */
  async addFiles(files: Iterable<File>): Promise<string[]> {
    const refs: string[] = [];
    for (const file of files) {
      const ref = await this.addFile(file);
      if (ref !== null) refs.push(ref);
    }
    if (refs.length > 0) this.kick();
    return refs;
  }

  /** Adds one file; its reference, or null when it was refused or failed (a notice says why). */
  async addFile(file: File): Promise<string | null> {
    const kept = await this.keepFile(file);
    if (kept === null) return null;
    if (kept.record) this.engine.set(kept.record.type, kept.record.id, kept.record.fields).catch(ignore);
    return kept.ref;
  }

  /**
   * Adds one file as `addFile` does, but leaves its record's write to the
   * caller, who writes many records together (an import); null when it was
   * refused or failed (a notice says why).
   */
  async keepFile(file: File): Promise<KeptFile | null> {
    const mime = guessMime(file.name, file.type);
    const name = pastedName(file.name, mime);
    const notice = this.addNotice({ id: this.nextNotice++, name, progress: 0 });
    const limitMb = attachmentLimitMb(this.engine);
    if (file.size > Math.min(limitMb * MiB, MAX_ATTACHMENT_BYTES)) {
      const limit = limitMb >= 1024 ? "1 GB" : `${limitMb} MB`;
      this.updateNotice(notice.id, {
        error: `${formatSize(file.size)} is over the ${limit} limit for attachments.`,
      });
      return null;
    }
    try {
      const hash = await sha256Hex(
        file,
        (hashed) => this.updateNotice(notice.id, { progress: file.size > 0 ? hashed / file.size : 1 }),
        this.options.hash,
      );
      const record = this.engine.get(ATTACHMENT_TYPE, hash);
      if (record?.fields.stored === true) {
        // The service has the bytes: only the desktop keeps a copy.
        if (this.options.desktop) await this.files.put(hash, file, false);
      } else {
        await this.files.put(hash, file, true);
      }
      let write: KeptFile["record"] = null;
      if (!record || typeof record.fields.name !== "string" || record.fields.name === "") {
        write = { type: ATTACHMENT_TYPE, id: hash, fields: { name, mime, size: file.size, created_at: this.engine.now(), deleted_at: null } };
        this.dropped.delete(hash);
      } else if (!isLive(record)) {
        write = { type: ATTACHMENT_TYPE, id: hash, fields: { deleted_at: null } };
      }
      this.removeNotice(notice.id);
      return { hash, ref: attachmentRef(name, hash), record: write };
    } catch (error) {
      this.updateNotice(notice.id, { error: `Couldn't save it on this device: ${errorText(error)}`, progress: 0 });
      return null;
    }
  }

  dismissNotice(id: number): void {
    this.removeNotice(id);
  }

  // ---- Reading ---------------------------------------------------------------

  /** The attachment record's fields. */
  meta(hash: string): Fields | undefined {
    return this.engine.get(ATTACHMENT_TYPE, hash)?.fields;
  }

  upload(hash: string): UploadProgress | undefined {
    return this.queue.progress(hash);
  }

  pendingCount(): number {
    return this.queue.pendingCount();
  }

  /** Starts uploads; failures stay in the items. */
  kick(): Promise<void> {
    return this.queue.kick().catch((error: unknown) => {
      console.warn("Hollyvane: couldn't read the files waiting for upload", error);
    });
  }

  /** A displayable URL of the file, or null; call `release` when done with it. */
  acquire(hash: string): Promise<string | null> {
    return this.urls.acquire(hash);
  }

  release(hash: string): void {
    this.urls.release(hash);
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  // ---- Restore ---------------------------------------------------------------

  /** After the service was restored: every local file goes up again, unless the service gave it up. */
  async resendAll(): Promise<void> {
    for (const info of await this.files.list()) {
      if (info.pending) continue;
      if (this.engine.get(ATTACHMENT_TYPE, info.hash)?.fields.stored === false) continue;
      await this.files.setPending(info.hash, true);
    }
    await this.kick();
  }

  // ---- Internals -------------------------------------------------------------

  private notify(): void {
    this.version++;
    for (const listener of [...this.listeners]) {
      try {
        listener();
      } catch (error) {
        console.error("Hollyvane: an attachments listener failed", error);
      }
    }
  }

  private addNotice(notice: AttachmentNotice): AttachmentNotice {
    this.notices = [...this.notices, notice];
    this.notify();
    return notice;
  }

  private updateNotice(id: number, change: Partial<AttachmentNotice>): void {
    this.notices = this.notices.map((n) => (n.id === id ? { ...n, ...change } : n));
    this.notify();
  }

  private removeNotice(id: number): void {
    const next = this.notices.filter((n) => n.id !== id);
    if (next.length === this.notices.length) return;
    this.notices = next;
    this.notify();
  }

  private async resolve(hash: string): Promise<string | null> {
    const mime = this.meta(hash)?.mime;
    const type = typeof mime === "string" ? mime : null;
    const local = await this.files.get(hash);
    if (local) return objectUrlFor(local, type, this.objectUrls);
    if (this.meta(hash)?.stored !== true) return null;
    if (!this.options.desktop) return this.options.remoteUrl(hash);
    const bytes = await this.options.download(hash);
    this.files.put(hash, bytes, false).catch(ignore);
    return objectUrlFor(bytes, type, this.objectUrls);
  }

  /** Runs when attachment records may have changed. */
  private onRecords(): void {
    const version = this.engine.recordsVersionOf(ATTACHMENT_TYPE);
    if (version === this.recordsVersion) return;
    this.recordsVersion = version;
    const list = this.engine.all(ATTACHMENT_TYPE);
    // Records are replaced on every cell change, so identity tells what changed.
    if (list.length === this.records.length && list.every((r, i) => r === this.records[i])) return;
    this.records = list;
    this.dropPurged(list);
    this.dropUploaded();
    this.notify();
  }

  /** The service no longer holds these files: local copies that were uploaded go too. */
  private dropPurged(list: readonly EngineRecord[]): void {
    for (const record of list) {
      if (record.fields.stored !== false || this.dropped.has(record.id)) continue;
      const hash = record.id;
      this.dropped.add(hash);
      this.urls.revokeUnused(hash);
      this.dropLocalCopy(hash);
    }
  }

  /** Browser: an uploaded copy goes once the record says the service has the file. */
  private dropUploaded(): void {
    for (const hash of [...this.awaitingStored]) {
      if (this.meta(hash)?.stored !== true) continue;
      this.awaitingStored.delete(hash);
      this.dropLocalCopy(hash);
    }
  }

  /** Deletes the local bytes unless they still wait for upload. */
  private dropLocalCopy(hash: string): void {
    void (async () => {
      const info = await this.files.stat(hash);
      if (info && !info.pending) await this.files.delete(hash);
    })().catch((error: unknown) => console.warn("Hollyvane: couldn't remove a local attachment copy", error));
  }
}
