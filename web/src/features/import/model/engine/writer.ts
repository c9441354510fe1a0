// The run's writes: buffered, flushed to the record engine as one batch every
// 400 records, with a task turn after each flush so the page stays responsive.
import { v7 as uuidv7 } from "uuid";
import type { RecordEngine } from "../../../../core/data/engine";
import type { RecordWrite } from "../../../../core/data/record";
import { importKey } from "./existing";

export const WRITE_BATCH = 400;

/** Resolves after one turn of the event loop (a message, not a clamped timer). */
export function nextTurn(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof MessageChannel === "undefined") {
      setTimeout(resolve, 0);
      return;
    }
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

export interface MadeRecord {
  type: string;
  id: string;
}

export class ImportWriter {
  readonly created: MadeRecord[] = [];
  private pending: RecordWrite[] = [];
  /** Saves to the local store still running: the next batch is built meanwhile. */
  private saving: Promise<void>[] = [];
  private failure: { error: unknown } | null = null;

  constructor(
    private readonly engine: RecordEngine,
    readonly batch: string,
    readonly source: string,
    readonly stamp: number,
    private readonly pause: () => Promise<void> = nextTurn,
  ) {}

  /** A new id for a record of the run. */
  newId(): string {
    return uuidv7();
  }

  /** Queues a new record carrying the import's stamp, batch and, when given, its source key. */
  async make(type: string, id: string, fields: Record<string, unknown>, key?: string): Promise<void> {
    const all: Record<string, unknown> = { created_at: this.stamp, deleted_at: null, import_batch: this.batch, ...fields };
    if (key !== undefined) all.import_key = importKey(this.source, key);
    this.pending.push({ type, id, fields: all });
    this.created.push({ type, id });
    if (this.pending.length >= WRITE_BATCH) await this.flush();
  }

  /** Queues a write as it is: not the run's own record (an attachment's), so not undone with it. */
  async write(record: RecordWrite): Promise<void> {
    this.pending.push(record);
    if (this.pending.length >= WRITE_BATCH) await this.flush();
  }

  /**
   * Hands the queued records to the engine, which applies them at once; their
   * save to the local store runs on while the next batch is built. A failed
   * save stops the run at the next flush.
   */
  async flush(): Promise<void> {
    if (this.failure) throw this.failure.error;
    if (this.pending.length === 0) return;
    const writes = this.pending;
    this.pending = [];
    this.saving.push(
      this.engine.setMany(writes).catch((error: unknown) => {
        this.failure ??= { error };
      }),
    );
    if (this.saving.length > 4) await this.saving.shift();
    await this.pause();
  }

  /** Flushes and waits until every batch is saved; throws the first failure. */
  async settle(): Promise<void> {
    await this.flush();
    await Promise.all(this.saving.splice(0));
    if (this.failure) throw this.failure.error;
  }
}

export const TRASH_BATCH = 1000;

/** Sets deleted_at on the records, one stamp for all, in batches of 1000. */
export async function setDeleted(engine: RecordEngine, records: readonly MadeRecord[], deletedAt: number | null, pause = nextTurn): Promise<void> {
  for (let i = 0; i < records.length; i += TRASH_BATCH) {
    const writes = records.slice(i, i + TRASH_BATCH).map((r) => ({ type: r.type, id: r.id, fields: { deleted_at: deletedAt } }));
    await engine.setMany(writes, { hooks: false });
    if (i + TRASH_BATCH < records.length) await pause();
  }
}
