// Helpers for the data layer's tests: an in-memory replica with failure
// injection, a hand-driven clock, and a seeded random source.
import { cellKey, type Cell, type CellClock } from "./cell";
import type { CellStore } from "./store";

/** A cell store in memory. Set `fail` to make the next writes reject. */
export class MemoryStore implements CellStore {
  readonly cells = new Map<string, Cell>();
  readonly meta = new Map<string, unknown>();
  readonly calls: string[] = [];
  fail: Error | null = null;

  constructor(cells: Cell[] = [], meta: Record<string, unknown> = {}) {
    for (const c of cells) this.cells.set(cellKey(c.t, c.id, c.f), { ...c });
    for (const [k, v] of Object.entries(meta)) this.meta.set(k, v);
  }

  private check(call: string): void {
    this.calls.push(call);
    if (this.fail) throw this.fail;
  }

  async allCells(): Promise<Cell[]> {
    return [...this.cells.values()].map((c) => ({ ...c }));
  }

  async putCells(cells: readonly Cell[]): Promise<void> {
    this.check(`putCells:${cells.length}`);
    for (const c of cells) this.cells.set(cellKey(c.t, c.id, c.f), { ...c });
  }

  async markClean(pushed: readonly CellClock[]): Promise<void> {
    this.check("markClean");
    for (const p of pushed) {
      const c = this.cells.get(cellKey(p.t, p.id, p.f));
      if (c && c.h === p.h) c.dirty = 0;
    }
  }

  async markAllDirty(): Promise<void> {
    this.check("markAllDirty");
    for (const c of this.cells.values()) c.dirty = 1;
  }

  async getMeta(key: string): Promise<unknown> {
    return this.meta.get(key);
  }

  async setMeta(key: string, value: unknown): Promise<void> {
    this.check(`setMeta:${key}`);
    this.meta.set(key, value);
  }

  cell(t: string, id: string, f: string): Cell | undefined {
    return this.cells.get(cellKey(t, id, f));
  }
}

/** A time source moved by hand. */
export class ManualTime {
  constructor(public ms = 1_733_000_000_000) {}
  readonly now = (): number => this.ms;
  advance(ms: number): void {
    this.ms += ms;
  }
}

export const DEVICE = "7f3c2a10-0b6e-4d1c-9a35-2f8e4b1c6d70";
