// The replica's cells and meta in IndexedDB. Several tabs of one account may
// share the database, each with its own engine in memory, so every write is
// settled inside its transaction against what another tab may have stored.
import type Dexie from "dexie";
import type { Table } from "dexie";
import { cellKey, type Cell, type CellClock } from "../data/cell";
import { META, type CellStore } from "../data/store";
import { openKindDb } from "./schema";

type CellRow = Cell;
type CellId = [string, string, string];
interface MetaRow {
  key: string;
  value: unknown;
}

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
   * tab may have stored a newer write of the same field meanwhile.
   */
  async putCells(cells: readonly Cell[]): Promise<void> {
    if (cells.length === 0) return;
    await this.db.transaction("rw", this.cells, async () => {
      const stored = await this.cells.bulkGet(cells.map((c): CellId => [c.t, c.id, c.f]));
      const keep = new Map<string, CellRow>();
      cells.forEach((c, i) => {
        const old = stored[i];
        if (old && old.h > c.h) return;
        const key = cellKey(c.t, c.id, c.f);
        const earlier = keep.get(key);
        if (earlier && earlier.h > c.h) return;
        keep.set(key, { t: c.t, id: c.id, f: c.f, v: c.v === undefined ? null : c.v, h: c.h, dirty: c.dirty ? 1 : 0 });
      });
      if (keep.size) await this.cells.bulkPut([...keep.values()]);
    });
  }

  /** Clears the dirty flag only where the stored stamp is still the pushed one. */
  async markClean(pushed: readonly CellClock[]): Promise<void> {
    if (pushed.length === 0) return;
    await this.db.transaction("rw", this.cells, async () => {
      const stored = await this.cells.bulkGet(pushed.map((p): CellId => [p.t, p.id, p.f]));
      const clean: CellRow[] = [];
      stored.forEach((cell, i) => {
        if (cell && cell.dirty && cell.h === pushed[i]!.h) clean.push({ ...cell, dirty: 0 });
      });
      if (clean.length) await this.cells.bulkPut(clean);
    });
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
