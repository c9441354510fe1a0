// The resumable upload queue. Every pending file of the local store becomes
// an item; two workers send items in 8 MiB chunks from the offset the
// service reports, so an upload cut off by a closed page or a lost network
// resumes where the service stopped. Network failures and server errors
// back off; a full quota holds the item for ten minutes.
import { HttpError, isHttpError } from "../api/errors";
import type { AttachmentStore } from "../data/store";
import { quotaKind, quotaLabel } from "./files";
import { MiB } from "./hash";
import { readStatus, type UploadStatus, type UploadTransport } from "./transport";
import { errorText } from "../../lib/errorText";
import { Holds } from "../../lib/holds";

export const UPLOAD_CONCURRENCY = 2;
export const UPLOAD_CHUNK = 8 * MiB;
/** 409 conflicts absorbed within one upload. */
export const MAX_CONFLICTS = 5;
/** Hold of an item that hit the quota. */
export const QUOTA_HOLD_MS = 600_000;

/** Wait before retrying after the n-th transient failure in a row: 2 s doubling to 5 minutes. */
export function backoff(failures: number): number {
  return Math.min(2000 * 2 ** (failures - 1), 300_000);
}

export type UploadState = "queued" | "uploading" | "waiting" | "failed";

export interface UploadItem {
  hash: string;
  size: number;
  /** Bytes the service holds, as last reported. */
  sent: number;
  state: UploadState;
  error: string | null;
  /** Never retried by itself. */
  permanent: boolean;
  /** Not retried before this time (ms). */
  heldUntil: number | null;
}

export interface UploadProgress {
  hash: string;
  size: number;
  sent: number;
  state: UploadState;
  error: string | null;
}

export interface UploadQueueOptions {
  concurrency?: number;
  chunkSize?: number;
  backoff?: (failures: number) => number;
  /** Called after a file reached the service. */
  onStored?: (hash: string) => void;
  now?: () => number;
}

const ignore = (): void => undefined;

/** The service held on to a file we could not finish: a permanent failure. */
function refused(text: string): HttpError {
  return new HttpError(400, "Bad Request", { error: text });
}

export class UploadQueue {
  private readonly items = new Map<string, UploadItem>();
  private readonly listeners = new Set<() => void>();
  private readonly concurrency: number;
  private readonly chunkSize: number;
  private readonly backoff: (failures: number) => number;
  private readonly now: () => number;
  private running: Promise<void> | null = null;
  private again = false;
  private blocked = false;
  private stopped = false;
  /** Holds in force (`hold`): uploads wait, the one under way finishing first; the last release kicks. */
  private readonly holds = new Holds(() => void this.kick().catch(ignore));
  private failuresInRow = 0;
  private retryTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly store: AttachmentStore,
    private readonly transport: UploadTransport,
    private readonly options: UploadQueueOptions = {},
  ) {
    this.concurrency = options.concurrency ?? UPLOAD_CONCURRENCY;
    this.chunkSize = options.chunkSize ?? UPLOAD_CHUNK;
    this.backoff = options.backoff ?? backoff;
    this.now = options.now ?? Date.now;
  }

  /**
   * Starts uploads: ends any back-off, puts retryable items back in the
   * queue and runs the queue (or makes the running one go again).
   */
  kick(): Promise<void> {
    // While held, the last release kicks.
    if (this.stopped || this.holds.held) return Promise.resolve();
    this.clearRetry();
    this.blocked = false;
    const now = this.now();
    for (const item of this.items.values()) {
      if ((item.state === "waiting" || item.state === "failed") && !item.permanent) {
        if (item.heldUntil === null || item.heldUntil <= now) {
          item.state = "queued";
          item.heldUntil = null;
        }
      }
    }
    if (this.running) {
      this.again = true;
      return this.running;
    }
    const run = this.run().finally(() => {
      this.running = null;
      this.notify();
    });
    this.running = run;
    return run;
  }

  /** Uploads wait, the one under way finishing first, until `resume`. */
  stop(): void {
    this.stopped = true;
    this.clearRetry();
  }

  /** Lets uploads run again after `stop`; the next `kick` starts them. */
  resume(): void {
    this.stopped = false;
  }

  /**
   * Puts uploads off until the returned release is called: a long run of
   * writes (an import) would otherwise share the page and the local store
   * with them. The one under way finishes first; the last release starts
   * them again, unless the queue was stopped meanwhile.
   */
  hold(): () => void {
    return this.holds.take();
  }

  /** Files not yet on the service. */
  pendingCount(): number {
    return this.items.size;
  }

  progress(hash: string): UploadProgress | undefined {
    const item = this.items.get(hash);
    return item ? { hash, size: item.size, sent: item.sent, state: item.state, error: item.error } : undefined;
  }

  all(): UploadProgress[] {
    return [...this.items.keys()].map((hash) => this.progress(hash)!);
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  // ---- Internals -------------------------------------------------------------

  private notify(): void {
    for (const listener of [...this.listeners]) {
      try {
        listener();
      } catch (error) {
        console.error("Hollyvane: an upload listener failed", error);
      }
    }
  }

  private clearRetry(): void {
    if (this.retryTimer !== null) clearTimeout(this.retryTimer);
    this.retryTimer = null;
  }

  private async run(): Promise<void> {
    do {
      this.again = false;
      for (const info of await this.store.listPending()) {
        if (this.items.has(info.hash)) continue;
        this.items.set(info.hash, {
          hash: info.hash,
          size: info.size,
          sent: 0,
          state: "queued",
          error: null,
          permanent: false,
          heldUntil: null,
        });
      }
      this.notify();
      const workers: Promise<void>[] = [];
      for (let i = 0; i < this.concurrency; i++) workers.push(this.worker());
      await Promise.all(workers);
    } while (this.again && !this.blocked && !this.stopped && !this.holds.held);
  }

  private nextQueued(): UploadItem | undefined {
    for (const item of this.items.values()) if (item.state === "queued") return item;
    return undefined;
  }

  private async worker(): Promise<void> {
    for (;;) {
      if (this.blocked || this.stopped || this.holds.held) return;
      const item = this.nextQueued();
      if (!item) return;
      item.state = "uploading";
      item.error = null;
      this.notify();
      try {
        await this.upload(item);
        this.failuresInRow = 0;
      } catch (error) {
        this.failed(item, error);
      }
    }
  }

  private failed(item: UploadItem, error: unknown): void {
    if (this.items.get(item.hash) !== item) return;
    item.error = errorText(error);
    if (isHttpError(error) && error.status === 413 && error.message === "quota") {
      item.state = "failed";
      item.error = quotaLabel(quotaKind(error.body));
      item.heldUntil = this.now() + QUOTA_HOLD_MS;
    } else if (!isHttpError(error) || error.status >= 500) {
      // The network or the service is down: every worker waits.
      item.state = "waiting";
      this.blocked = true;
      this.failuresInRow++;
      this.clearRetry();
      this.retryTimer = setTimeout(() => {
        this.retryTimer = null;
        this.kick().catch(ignore);
      }, this.backoff(this.failuresInRow));
    } else {
      item.state = "failed";
      item.permanent = error.status === 400 || error.status === 413;
    }
    this.notify();
  }

  private drop(item: UploadItem): void {
    if (this.items.get(item.hash) === item) this.items.delete(item.hash);
    this.notify();
  }

  private async upload(item: UploadItem): Promise<void> {
    const { hash } = item;
    const info = await this.store.stat(hash);
    if (!info || !info.pending) {
      this.drop(item);
      return;
    }
    const size = info.size;
    item.size = size;
    let status: UploadStatus = readStatus(await this.transport.status(hash));
    let conflicts = 0;
    let sentEnd = false;
    while (!status.stored) {
      const at = status.received;
      if (at > size || (at === size && sentEnd)) {
        throw refused(`The server did not accept ${hash.slice(0, 8)}… (has ${at} of ${size} bytes).`);
      }
      item.sent = at;
      this.notify();
      const chunk = await this.store.read(hash, at, this.chunkSize);
      if (!chunk) {
        this.drop(item);
        return;
      }
      if (chunk.length === 0 && at < size) {
        // The stored copy is shorter than its size: it can never match its hash.
        throw refused(`The copy of ${hash.slice(0, 8)}… on this device is incomplete.`);
      }
      try {
        status = readStatus(await this.transport.put(hash, at, size, chunk));
        sentEnd = at + chunk.length >= size;
      } catch (error) {
        if (!isHttpError(error) || error.status !== 409 || conflicts >= MAX_CONFLICTS) throw error;
        // The service holds another offset: carry on from there.
        conflicts++;
        status = readStatus(await this.transport.status(hash));
      }
    }
    item.sent = size;
    // Kept as not pending: the desktop keeps its copy, a browser drops it
    // once the record says the service has it.
    await this.store.setPending(hash, false);
    this.drop(item);
    this.options.onStored?.(hash);
  }
}
