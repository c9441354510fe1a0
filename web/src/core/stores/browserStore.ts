// The replica's cells and meta in IndexedDB. Several tabs of one account may
// share the database, each with its own engine in memory, so every write is
// settled inside its transaction against what another tab may have stored.
import Dexie from "dexie";
import type { Table } from "dexie";
import { cellKey, recordKey, type Cell, type CellClock } from "../data/cell";
import { META, type CellStore } from "../data/store";
import { openKindDb } from "./schema";

type CellRow = Cell;
type CellId = [string, string, string];
interface MetaRow {
  key: string;
  value: unknown;
}

/**
 * A record with this many cells in one save is read whole, with one request,
 * instead of cell by cell: each request is a round trip, and a batch of new
 * records would otherwise make one per field.
 */
const WHOLE_RECORD_CELLS = 2;

/**
 * Requests made in one go inside a transaction. The page issues a burst in
 * one task, so thousands at once block it for most of a second; the next
 * burst goes out once the last one is answered, in the same transaction.
 */
const ROWS_PER_BURST = 250;
const RECORDS_PER_BURST = 40;

/** The epoch under which the stored cursor was written (browser databases only). */
const CURSOR_EPOCH = "cursor_epoch";

export class BrowserStore implements CellStore {
  readonly db: Dexie;

  constructor(name = "hollyvane") {
    this.db = openKindDb("cells", name);
  }

  private get cells(): Table<CellRow, CellId> {
    return this.db.table("cells");
  }

  private get meta(): Table<MetaRow, string> {
    return this.db.table("meta");
  }

  /** Every cell, in primary-key order. */
  allCells(): Promise<Cell[]> {
    return this.cells.toArray();
  }

  /**
   * Upserts cells, but never over a stored cell with a greater stamp: another
   * tab may have stored a newer write of the same field meanwhile. The one
   * exception is a stamp this device gave up (`givenUp`): the service refused
   * it as too far ahead, and kept, it would hide every later write.
   */
  async putCells(cells: readonly Cell[], givenUp: readonly CellClock[] = []): Promise<void> {
    if (cells.length === 0) return;
    const dropped = new Set(givenUp.map((g) => `${cellKey(g.t, g.id, g.f)}\u0000${g.h}`));
    await this.db.transaction("rw", this.cells, async (tx) => {
      const stored = await this.storedCells(cells);
      const keep = new Map<string, CellRow>();
      cells.forEach((c) => {
        const key = cellKey(c.t, c.id, c.f);
        const old = stored.get(key);
        if (old && old.h > c.h && !dropped.has(`${key}\u0000${old.h}`)) return;
        const earlier = keep.get(key);
        if (earlier && earlier.h > c.h) return;
        keep.set(key, { t: c.t, id: c.id, f: c.f, v: c.v === undefined ? null : c.v, h: c.h, dirty: c.dirty ? 1 : 0 });
      });
      await putRows(tx.idbtrans, [...keep.values()]);
    });
  }

  /** Clears the dirty flag only where the stored stamp is still the pushed one. */
  async markClean(pushed: readonly CellClock[]): Promise<void> {
    if (pushed.length === 0) return;
    await this.db.transaction("rw", this.cells, async (tx) => {
      const stored = await this.storedCells(pushed);
      const clean = new Map<string, CellRow>();
      for (const p of pushed) {
        const key = cellKey(p.t, p.id, p.f);
        const cell = stored.get(key);
        if (cell && cell.dirty && cell.h === p.h) clean.set(key, { ...cell, dirty: 0 });
      }
      await putRows(tx.idbtrans, [...clean.values()]);
    });
  }

  /** The stored cells of these keys, by cell key; inside a transaction on the cells. */
  private async storedCells(keys: readonly { t: string; id: string; f: string }[]): Promise<Map<string, CellRow>> {
    const records = new Map<string, { t: string; id: string; fields: Set<string> }>();
    for (const { t, id, f } of keys) {
      const key = recordKey(t, id);
      const record = records.get(key);
      if (record) record.fields.add(f);
      else records.set(key, { t, id, fields: new Set([f]) });
    }
    const single: CellId[] = [];
    const whole: { t: string; id: string }[] = [];
    for (const { t, id, fields } of records.values()) {
      if (fields.size >= WHOLE_RECORD_CELLS) whole.push({ t, id });
      else for (const f of fields) single.push([t, id, f]);
    }
    const out = new Map<string, CellRow>();
    const found = (row: CellRow | undefined): void => {
      if (row) out.set(cellKey(row.t, row.id, row.f), row);
    };
    for (let i = 0; i < single.length; i += ROWS_PER_BURST) (await this.cells.bulkGet(single.slice(i, i + ROWS_PER_BURST))).forEach(found);
    const stored = await this.withStoredCells(whole);
    for (let i = 0; i < stored.length; i += RECORDS_PER_BURST) {
      const reads = stored
        .slice(i, i + RECORDS_PER_BURST)
        .map(({ t, id }) => this.cells.where("[t+id+f]").between([t, id, Dexie.minKey], [t, id, Dexie.maxKey], true, true).toArray());
      for (const rows of await Promise.all(reads)) rows.forEach(found);
    }
    return out;
  }

  /**
   * The records that may have stored cells. Many new records saved together
   * (an import) have none: when no cell lies between the smallest and the
   * greatest id of a type, one request tells so instead of one per record.
   */
  private async withStoredCells(records: readonly { t: string; id: string }[]): Promise<{ t: string; id: string }[]> {
    if (records.length <= RECORDS_PER_BURST) return [...records];
    const byType = new Map<string, { t: string; id: string }[]>();
    for (const r of records) {
      const list = byType.get(r.t);
      if (list) list.push(r);
      else byType.set(r.t, [r]);
    }
    const lists = [...byType.values()];
    const empty = await Promise.all(
      lists.map(async (list) => {
        if (list.length <= RECORDS_PER_BURST) return false;
        let low = list[0]!.id;
        let high = low;
        for (const { id } of list) {
          if (id < low) low = id;
          if (id > high) high = id;
        }
        const t = list[0]!.t;
        const first = await this.cells.where("[t+id+f]").between([t, low, Dexie.minKey], [t, high, Dexie.maxKey], true, true).limit(1).primaryKeys();
        return first.length === 0;
      }),
    );
    return lists.flatMap((list, i) => (empty[i] ? [] : list));
  }

  async markAllDirty(): Promise<void> {
    await this.cells.toCollection().modify({ dirty: 1 });
  }

  async getMeta(key: string): Promise<unknown> {
    return (await this.meta.get(key))?.value;
  }

  async setMeta(key: string, value: unknown): Promise<void> {
    if (key === META.cursor) return this.setCursor(value);
    await this.meta.put({ key, value: value === undefined ? null : value });
  }

  /** Whether the database holds at least one cell. */
  async hasCells(): Promise<boolean> {
    return (await this.cells.limit(1).count()) > 0;
  }

  destroy(): Promise<void> {
    return this.db.delete();
  }

  close(): void {
    this.db.close();
  }

  /**
   * The stored cursor never moves backwards within one epoch: a tab that
   * pulled less than another must not make the next page pull everything
   * again. A new epoch starts the feed over, so there it may go back.
   */
  private async setCursor(value: unknown): Promise<void> {
    await this.db.transaction("rw", this.meta, async () => {
      const [cursor, epoch, cursorEpoch] = await this.meta.bulkGet([META.cursor, META.epoch, CURSOR_EPOCH]);
      const currentEpoch = epoch?.value ?? null;
      const sameEpoch = cursorEpoch !== undefined && cursorEpoch.value === currentEpoch;
      if (
        sameEpoch &&
        typeof value === "number" &&
        typeof cursor?.value === "number" &&
        cursor.value > value
      ) {
        return;
      }
      await this.meta.bulkPut([
        { key: META.cursor, value: value === undefined ? null : value },
        { key: CURSOR_EPOCH, value: currentEpoch },
      ]);
    });
  }
}

/**
 * Upserts rows, a burst at a time, in the transaction on the cells. The next
 * burst goes out while the last one is written, so the database is never
 * left waiting on the page between bursts. The first two go out together,
 * so they are half as large: no task sends more than a burst.
 *
 * The requests go to the object store itself: a save is thousands of rows,
 * and the wrapper's per-request handlers and result lists cost the page as
 * much again as a tenth of the requests. A failed request fails the burst
 * waiting on it, and the transaction as the wrapper's would.
 */
async function putRows(trans: IDBTransaction, rows: readonly CellRow[]): Promise<void> {
  if (rows.length === 0) return;
  const store = trans.objectStore("cells");
  const waiting = new Set<(error: unknown) => void>();
  const failed = (event: Event): void => {
    const target = event.target as IDBRequest | IDBTransaction | null;
    const error = target?.error ?? trans.error ?? new DOMException("The save was aborted.", "AbortError");
    for (const reject of waiting) reject(error);
    waiting.clear();
  };
  const send = (from: number, to: number): Promise<void> =>
    new Promise<void>((resolve, reject) => {
      let last: IDBRequest | null = null;
      for (let i = from; i < to; i++) last = store.put(rows[i]);
      waiting.add(reject);
      last!.onsuccess = () => {
        waiting.delete(reject);
        resolve();
      };
    });
  trans.addEventListener("error", failed);
  trans.addEventListener("abort", failed);
  try {
    let size = rows.length > ROWS_PER_BURST ? ROWS_PER_BURST / 2 : ROWS_PER_BURST;
    let previous: Promise<void> | null = null;
    for (let i = 0; i < rows.length; ) {
      const burst = send(i, Math.min(i + size, rows.length));
      i += size;
      // Awaited next round; handled now so a failure of the one before is not also reported as unhandled.
      burst.catch(() => undefined);
      if (previous) {
        await previous;
        size = ROWS_PER_BURST;
      }
      previous = burst;
    }
    if (previous) await previous;
  } finally {
    trans.removeEventListener("error", failed);
    trans.removeEventListener("abort", failed);
  }
}
