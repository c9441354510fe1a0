// The benchmark cases, shared by the Node run (fake-indexeddb) and the
// Chromium run (real IndexedDB). Each returns milliseconds; nothing here is a test.
import type { Cell } from "../src/core/data/cell";
import { formatStamp } from "../src/core/data/clock";
import { RecordEngine, offlineTransport } from "../src/core/data/engine";
import type { CellStore } from "../src/core/data/store";
import { BrowserStore } from "../src/core/stores/browserStore";

const DEVICE = "5b0c9d2e-6a41-4f3e-8d7c-1e2f3a4b5c6d";
const T = 1_733_000_000_000;

/** n cells spread over records of ten fields, as a replica of n / 10 records would hold. */
export function sampleCells(n: number, type = "task"): Cell[] {
  const cells: Cell[] = [];
  for (let i = 0; i < n; i++) {
    const record = Math.floor(i / 10);
    cells.push({
      t: type,
      id: `rec-${String(record).padStart(7, "0")}`,
      f: `field_${i % 10}`,
      v: i % 3 === 0 ? `Some text value ${i}` : i,
      h: formatStamp(T + i, 0, DEVICE),
      dirty: i % 50 === 0 ? 1 : 0,
    });
  }
  return cells;
}

/** Fills a browser store with n cells (not timed). */
export async function fillStore(name: string, n: number): Promise<void> {
  const store = new BrowserStore(name);
  const cells = sampleCells(n);
  for (let i = 0; i < cells.length; i += 10_000) await store.putCells(cells.slice(i, i + 10_000));
  store.close();
}

export interface OpenFigures {
  /** Opening the engine, from a fresh connection. */
  ms: number;
  /** Reading every cell from the store alone, measured afterwards. */
  readMs: number;
  records: number;
}

/** Opening an engine over a browser store that holds the cells. */
export async function timeOpen(name: string): Promise<OpenFigures> {
  const store = new BrowserStore(name);
  const start = performance.now();
  const engine = await RecordEngine.open(store, offlineTransport, DEVICE);
  const ms = performance.now() - start;
  const records = engine.all("task").length;
  store.close();
  const again = new BrowserStore(name);
  await again.getMeta("warm-up");
  const readStart = performance.now();
  await again.allCells();
  const readMs = performance.now() - readStart;
  again.close();
  return { ms, readMs, records };
}

/** A store that keeps nothing, to time the engine alone. */
export const nullStore: CellStore = {
  allCells: async () => [],
  putCells: async () => undefined,
  markClean: async () => undefined,
  markAllDirty: async () => undefined,
  getMeta: async () => undefined,
  setMeta: async () => undefined,
};

/** One setMany of 1000 fields over 100 records: applied (sync part) and stored (awaited). */
export async function timeSetMany(store: CellStore): Promise<{ appliedMs: number; storedMs: number }> {
  const engine = await RecordEngine.open(store, offlineTransport, DEVICE);
  const writes = [];
  for (let r = 0; r < 100; r++) {
    const fields: Record<string, unknown> = {};
    for (let f = 0; f < 10; f++) fields[`field_${f}`] = `value ${r}.${f}`;
    writes.push({ type: "task", id: `many-${r}`, fields });
  }
  const start = performance.now();
  const stored = engine.setMany(writes);
  const appliedMs = performance.now() - start;
  await stored;
  return { appliedMs, storedMs: performance.now() - start };
}

/** `all()` of one type holding 10k records, among 10k records of another type. */
export async function timeAll(): Promise<{ ms: number; records: number }> {
  const engine = await RecordEngine.open(nullStore, offlineTransport, DEVICE);
  engine.applyCells(sampleCells(100_000, "task"));
  engine.applyCells(sampleCells(100_000, "note"));
  engine.all("task"); // warm-up
  const runs = 20;
  let records = 0;
  const start = performance.now();
  for (let i = 0; i < runs; i++) records = engine.all("task").length;
  return { ms: (performance.now() - start) / runs, records };
}

/** A single `set` on a replica of 100k cells, up to the point where it hands over to the store. */
export async function timeSingleSet(): Promise<{ p50: number; p99: number; max: number }> {
  const engine = await RecordEngine.open(nullStore, offlineTransport, DEVICE);
  engine.applyCells(sampleCells(100_000));
  engine.subscribe(() => undefined);
  const samples: number[] = [];
  for (let i = 0; i < 5000; i++) {
    const id = `rec-${String(i % 10_000).padStart(7, "0")}`;
    const start = performance.now();
    void engine.set("task", id, { title: `Edit ${i}` });
    samples.push(performance.now() - start);
  }
  samples.sort((a, b) => a - b);
  const at = (q: number) => samples[Math.min(samples.length - 1, Math.floor(q * samples.length))]!;
  return { p50: at(0.5), p99: at(0.99), max: samples[samples.length - 1]! };
}

export const fmt = (ms: number): string => `${ms.toFixed(ms < 10 ? 2 : 0)} ms`;
