// A record engine over an in-memory replica with the tasks feature's write
// hooks, for tests and benchmarks.
import type { Cell, CellClock } from "../../../core/data/cell";
import { RecordEngine, offlineTransport } from "../../../core/data/engine";
import type { CellStore } from "../../../core/data/store";
import { register } from "../register";

export class MemoryCellStore implements CellStore {
  readonly cells = new Map<string, Cell>();
  readonly meta = new Map<string, unknown>();

  private key(t: string, id: string, f: string): string {
    return JSON.stringify([t, id, f]);
  }

  async allCells(): Promise<Cell[]> {
    return [...this.cells.values()].map((c) => ({ ...c }));
  }

  async putCells(cells: readonly Cell[]): Promise<void> {
    for (const c of cells) this.cells.set(this.key(c.t, c.id, c.f), { ...c });
  }

  async markClean(pushed: readonly CellClock[]): Promise<void> {
    for (const p of pushed) {
      const k = this.key(p.t, p.id, p.f);
      const c = this.cells.get(k);
      if (c && c.h === p.h) this.cells.set(k, { ...c, dirty: 0 });
    }
  }

  async markAllDirty(): Promise<void> {
    for (const [k, c] of this.cells) this.cells.set(k, { ...c, dirty: 1 });
  }

  async getMeta(key: string): Promise<unknown> {
    return this.meta.get(key);
  }

  async setMeta(key: string, value: unknown): Promise<void> {
    this.meta.set(key, value);
  }
}

export interface TestEngineOptions {
  device?: string;
  /** Milliseconds; a fixed or moving clock. */
  now?: () => number;
  store?: MemoryCellStore;
  /** false opens the engine without the tasks feature's write hooks. */
  hooks?: boolean;
}

let devices = 0;

export async function openTestEngine(options: TestEngineOptions = {}): Promise<RecordEngine> {
  const device = options.device ?? `00000000-0000-4000-8000-${String(++devices).padStart(12, "0")}`;
  const engine = await RecordEngine.open(options.store ?? new MemoryCellStore(), offlineTransport, device, options.now ?? (() => Date.now()));
  if (options.hooks !== false) register(engine);
  return engine;
}

/** A clock that reads a settable instant. */
export function manualClock(start: number): { now: () => number; set: (ms: number) => void; advance: (ms: number) => void } {
  let at = start;
  return { now: () => at, set: (ms) => (at = ms), advance: (ms) => (at += ms) };
}

/**
 * Copies every cell of one engine into another, the newer stamp winning per
 * cell, as a sync round through the service would.
 */
export function exchange(from: RecordEngine, to: RecordEngine): void {
  const newer: Cell[] = [];
  for (const cell of allCellsOf(from)) {
    const mine = to.cellOf(cell.t, cell.id, cell.f);
    if (!mine || cell.h > mine.h) newer.push({ ...cell, dirty: 0 });
  }
  for (const c of newer) to.clock.observe(c.h);
  to.applyCells(newer);
  to.notify(false);
}

/** Every cell an engine holds. */
export function allCellsOf(engine: RecordEngine): Cell[] {
  const out: Cell[] = [];
  for (const [t, byId] of engine.entities) {
    for (const [id, record] of byId) {
      for (const f of Object.keys(record.clocks)) {
        const cell = engine.cellOf(t, id, f);
        if (cell) out.push(cell);
      }
    }
  }
  return out;
}
