import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { formatStamp, parseStamp } from "./clock";
import { CHANGE_LOG_LIMIT, RecordEngine, offlineTransport, readCell } from "./engine";
import { editedAfterDelete, isLive } from "./record";
import { DEVICE, ManualTime, MemoryStore } from "./testSupport";
import type { Cell } from "./cell";

const T = 1_733_000_000_000;
const stamp = (wall: number, counter = 0, device = "remote") => formatStamp(wall, counter, device);
const cell = (t: string, id: string, f: string, v: unknown, h: string, dirty: 0 | 1 = 0): Cell => ({ t, id, f, v, h, dirty });

async function openEngine(cells: Cell[] = [], meta: Record<string, unknown> = {}) {
  const store = new MemoryStore(cells, meta);
  const time = new ManualTime(T);
  const engine = await RecordEngine.open(store, offlineTransport, DEVICE, time.now);
  const syncs = vi.fn(async () => undefined);
  engine.setSyncRunner(syncs);
  const notes: boolean[] = [];
  engine.subscribe((local) => notes.push(local));
  return { store, time, engine, syncs, notes };
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe("opening", () => {
  it("groups stored cells into records and reads the sync position", async () => {
    const { engine } = await openEngine(
      [cell("task", "a", "title", "One", stamp(T - 10)), cell("task", "a", "done", false, stamp(T - 9), 1), cell("note", "n", "title", "N", stamp(T - 8))],
      { cursor: 42, epoch: "e1", account_id: "acc", restore_pending: "e0", clock: stamp(T + 500, 3, "old"), offset: 20 },
    );
    expect(engine.get("task", "a")).toEqual({
      id: "a",
      type: "task",
      fields: { title: "One", done: false },
      clocks: { title: stamp(T - 10), done: stamp(T - 9) },
    });
    expect([engine.cursor, engine.epoch, engine.account, engine.restorePending]).toEqual([42, "e1", "acc", "e0"]);
    expect(engine.pendingCount()).toBe(1);
    expect(engine.clock.offset).toBe(20);
    // The stored clock is ahead of physical time: the next stamp continues from it.
    expect(engine.clock.now()).toBe(formatStamp(T + 500, 4, DEVICE));
  });

  it("uses the defaults for missing or unusable meta values", async () => {
    const { engine } = await openEngine([], { cursor: "12", epoch: 5, offset: Number.NaN });
    expect([engine.cursor, engine.epoch, engine.account, engine.restorePending, engine.clock.offset]).toEqual([0, null, null, null, 0]);
  });

  it("skips unreadable stored cells", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const store = new MemoryStore([cell("task", "a", "title", "ok", stamp(T))]);
    const raw = await store.allCells();
    store.allCells = async () => [...raw, { t: "task", id: 7, f: "x", v: 1, h: "s" } as unknown as Cell, null as unknown as Cell];
    const engine = await RecordEngine.open(store, offlineTransport, DEVICE);
    expect(engine.all("task")).toHaveLength(1);
    expect(warn).toHaveBeenCalledWith("Hollyvane: skipped 2 unreadable cell(s) in the local store");
  });

  it.each([
    { name: "a row in a cell's form, used as it is", raw: { t: "task", id: "a", f: "x", v: 1, h: "s", dirty: 1 }, want: "same" },
    { name: "a clean null", raw: { t: "task", id: "a", f: "x", v: null, h: "s", dirty: 0 }, want: "same" },
    { name: "a missing value, read as null", raw: { t: "task", id: "a", f: "x", h: "s", dirty: 0 }, want: { v: null, dirty: 0 } },
    { name: "a dirty flag of true", raw: { t: "task", id: "a", f: "x", v: 2, h: "s", dirty: true }, want: { v: 2, dirty: 1 } },
    { name: "a dirty flag of 2", raw: { t: "task", id: "a", f: "x", v: 2, h: "s", dirty: 2 }, want: { v: 2, dirty: 1 } },
    { name: "no dirty flag", raw: { t: "task", id: "a", f: "x", v: 2, h: "s" }, want: { v: 2, dirty: 0 } },
    { name: "no stamp", raw: { t: "task", id: "a", f: "x", v: 2, dirty: 0 }, want: undefined },
    { name: "an id not a string", raw: { t: "task", id: 7, f: "x", v: 2, h: "s", dirty: 0 }, want: undefined },
    { name: "not an object", raw: "task", want: undefined },
  ])("reads a stored row: $name", ({ raw, want }) => {
    const read = readCell(raw);
    if (want === "same") expect(read).toBe(raw);
    else if (want === undefined) expect(read).toBeUndefined();
    else {
      expect(read).not.toBe(raw);
      expect(read).toEqual({ t: "task", id: "a", f: "x", h: "s", ...(want as object) });
    }
  });

  it("scrubs purged records and saves the scrubbed cells clean, in one write", async () => {
    const { engine, store } = await openEngine([
      cell("task", "p", "title", "secret", stamp(T - 5), 1),
      cell("task", "p", "notes", null, stamp(T - 4), 1),
      cell("task", "p", "empty", null, stamp(T - 4)),
      cell("task", "p", "created_at", 1, stamp(T - 6)),
      cell("task", "p", "deleted_at", null, stamp(T - 3)),
      cell("task", "p", "purged_at", 9999, stamp(T - 2)),
      cell("task", "q", "title", "kept", stamp(T - 1)),
    ]);
    expect(engine.get("task", "p")).toBeUndefined();
    expect(engine.isPurged("task", "p")).toBe(true);
    expect(engine.purgedIds("task")).toEqual(["p"]);
    expect(engine.all("task").map((r) => r.id)).toEqual(["q"]);
    expect(store.calls.filter((c) => c.startsWith("putCells"))).toEqual(["putCells:3"]);
    expect(store.cell("task", "p", "title")).toEqual(cell("task", "p", "title", null, stamp(T - 5), 0));
    expect(store.cell("task", "p", "notes")).toEqual(cell("task", "p", "notes", null, stamp(T - 4), 0));
    expect(store.cell("task", "p", "deleted_at")).toEqual(cell("task", "p", "deleted_at", 9999, stamp(T - 3), 0));
    expect(store.cell("task", "p", "created_at")?.v).toBe(1);
    expect(engine.pendingCount()).toBe(0);
  });
});

describe("set", () => {
  it("applies and announces before it returns, then saves, stores the clock and syncs", async () => {
    const { engine, store, syncs, notes } = await openEngine();
    const written = engine.set("task", "a", { title: "Write", due: undefined });
    const record = engine.get("task", "a")!;
    expect(record.fields).toEqual({ title: "Write", due: null });
    expect(notes).toEqual([true]);
    expect(engine.pendingCount()).toBe(2);
    expect(syncs).not.toHaveBeenCalled();
    await written;
    expect(store.calls).toEqual(["putCells:2", "setMeta:clock"]);
    expect(store.meta.get("clock")).toBe(engine.clock.last());
    expect(store.cell("task", "a", "due")).toMatchObject({ v: null, dirty: 1 });
    expect(syncs).toHaveBeenCalledTimes(1);
  });

  it("gives every field its own stamp, in the order of the fields", async () => {
    const { engine } = await openEngine();
    await engine.set("task", "a", { b: 1, a: 2, c: 3 });
    const { clocks } = engine.get("task", "a")!;
    expect(clocks.b! < clocks.a!).toBe(true);
    expect(clocks.a! < clocks.c!).toBe(true);
    expect(parseStamp(clocks.b!).device).toBe(DEVICE);
  });

  it("replaces the record object and leaves the old one as it was", async () => {
    const { engine } = await openEngine();
    await engine.set("task", "a", { title: "One" });
    const before = engine.get("task", "a")!;
    const version = engine.recordsVersionOf("task");
    await engine.set("task", "a", { title: "Two" });
    const after = engine.get("task", "a")!;
    expect(after).not.toBe(before);
    expect(before.fields.title).toBe("One");
    expect(after.fields.title).toBe("Two");
    expect(engine.recordsVersionOf("task")).toBe(version + 1);
    expect(engine.recordsVersionOf("note")).toBe(0);
  });

  it("refuses a record deleted forever: no cell, no notice, no sync", async () => {
    const { engine, store, syncs, notes } = await openEngine([cell("task", "p", "purged_at", 1, stamp(T))]);
    const refused = vi.fn();
    engine.onRefused = refused;
    store.calls.length = 0;
    await engine.set("task", "p", { title: "x" });
    expect(refused).toHaveBeenCalledWith("task", "p");
    expect(engine.cellOf("task", "p", "title")).toBeUndefined();
    expect(store.calls).toEqual([]);
    expect(notes).toEqual([]);
    expect(syncs).not.toHaveBeenCalled();
  });

  it("logs bad names and writes them all the same", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { engine } = await openEngine();
    await engine.set("Task", "a", { okay: 1, "Bad-Name": 2 });
    expect(error).toHaveBeenCalledWith("Hollyvane: invalid name(s) for sync: Task, Bad-Name (allowed: a-z, 0-9, _)");
    expect(engine.get("Task", "a")?.fields).toEqual({ okay: 1, "Bad-Name": 2 });
  });

  it("keeps a field named __proto__ an ordinary field", async () => {
    const { engine } = await openEngine();
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await engine.set("task", "a", JSON.parse('{"__proto__": {"polluted": true}, "title": "x"}') as Record<string, unknown>);
    const record = engine.get("task", "a")!;
    expect(Object.keys(record.fields)).toEqual(["__proto__", "title"]);
    expect((record.fields as { polluted?: unknown }).polluted).toBeUndefined();
  });
});

describe("a write after the clock was pulled back", () => {
  // Stamps observed from a service or device running ahead, then a timed call
  // pulling the wall back: the next write to the same field must still sort
  // after the value it replaces, or the pulled echo of that value wins.
  it("sorts after the value it replaces, and survives the echo of that value", async () => {
    const { engine } = await openEngine();
    engine.clock.observe(stamp(T + 400_000, 3));
    await engine.set("note", "n", { title: "Untitled" });
    const first = engine.cellOf("note", "n", "title")!;
    engine.clock.sync(T, T, T);
    expect(parseStamp(engine.clock.last()).wall).toBe(T);
    await engine.set("note", "n", { title: "Apples", order: "a" });
    const typed = engine.cellOf("note", "n", "title")!;
    expect(typed.h > first.h).toBe(true);
    // Another field without a newer value keeps the pulled-back time.
    expect(parseStamp(engine.cellOf("note", "n", "order")!.h).wall).toBe(T);
    // The pull brings back what was pushed before: it must not undo the typing.
    const echo = { ...first, dirty: 0 as const };
    if (echo.h > engine.cellOf("note", "n", "title")!.h) engine.applyCells([echo]);
    expect(engine.get("note", "n")!.fields.title).toBe("Apples");
  });
});

describe("write hooks", () => {
  it("stamps and applies follow-ups before the write that caused them", async () => {
    const { engine, store } = await openEngine();
    engine.addWriteHook((_e, type, id, fields) => (type === "task" && "done" in fields ? [{ type: "log", id: `log-${id}`, fields: { done: fields.done } }] : []));
    await engine.set("task", "a", { done: true });
    const log = engine.get("log", "log-a")!;
    const task = engine.get("task", "a")!;
    expect(log.clocks.done! < task.clocks.done!).toBe(true);
    expect(store.cell("log", "log-a", "done")?.v).toBe(true);
  });

  it("runs the hooks again on follow-ups, and not at all with hooks off", async () => {
    const seen: string[] = [];
    const { engine } = await openEngine();
    engine.addWriteHook((_e, type, id) => {
      seen.push(`${type}/${id}`);
      return type === "a" ? [{ type: "b", id: "1", fields: { x: 1 } }] : [];
    });
    await engine.set("a", "1", { x: 1 });
    expect(seen).toEqual(["a/1", "b/1"]);
    await engine.set("a", "2", { x: 1 }, { hooks: false });
    expect(seen).toEqual(["a/1", "b/1"]);
    expect(engine.get("b", "1")).toBeDefined();
  });

  it("adds the same hook only once, and removes it with its first removal", async () => {
    const calls = vi.fn(() => []);
    const { engine } = await openEngine();
    const remove = engine.addWriteHook(calls);
    const again = engine.addWriteHook(calls);
    await engine.set("a", "1", { x: 1 });
    expect(calls).toHaveBeenCalledTimes(1);
    again();
    await engine.set("a", "2", { x: 1 });
    expect(calls).toHaveBeenCalledTimes(2);
    remove();
    await engine.set("a", "3", { x: 1 });
    expect(calls).toHaveBeenCalledTimes(2);
  });

  it("belongs to one engine: another engine's writes never run it", async () => {
    const calls = vi.fn(() => []);
    const first = await openEngine();
    const second = await openEngine();
    first.engine.addWriteHook(calls);
    await second.engine.set("a", "1", { x: 1 });
    expect(calls).not.toHaveBeenCalled();
    await first.engine.set("a", "1", { x: 1 });
    expect(calls).toHaveBeenCalledTimes(1);
  });
});

describe("setMany", () => {
  it("applies every write, announces once and stores once", async () => {
    const { engine, store, notes, syncs } = await openEngine();
    const fields: Record<string, number> = {};
    for (let i = 0; i < 50; i++) fields[`f${i}`] = i;
    await engine.setMany([
      { type: "task", id: "a", fields },
      { type: "task", id: "b", fields: { title: "B" } },
    ]);
    expect(notes).toEqual([true]);
    expect(store.calls).toEqual(["putCells:51", "setMeta:clock"]);
    expect(syncs).toHaveBeenCalledTimes(1);
  });

  it("reports each write with the record as it stood before its own cells", async () => {
    const { engine } = await openEngine([cell("task", "a", "title", "Old", stamp(T - 1))]);
    engine.addWriteHook((_e, type, id, fields) =>
      type === "task" && id === "a" && !("touched" in fields) ? [{ type: "task", id: "a", fields: { touched: true } }] : [],
    );
    const seen: [string, string, unknown, unknown][] = [];
    await engine.setMany([{ type: "task", id: "a", fields: { title: "New" } }], {
      onWrite: (type, id, _fields, previous) => seen.push([type, id, previous?.fields.title, previous?.fields.touched]),
    });
    // The follow-up goes first; the write's own previous record already has it.
    expect(seen).toEqual([
      ["task", "a", "Old", undefined],
      ["task", "a", "Old", true],
    ]);
  });

  it("stores and announces nothing when every write targets a purged record", async () => {
    const { engine, store, notes, syncs } = await openEngine([cell("task", "p", "purged_at", 1, stamp(T))]);
    const refused = vi.fn();
    engine.onRefused = refused;
    store.calls.length = 0;
    await engine.setMany([
      { type: "task", id: "p", fields: { a: 1 } },
      { type: "task", id: "p", fields: { b: 1 } },
    ]);
    expect(refused).toHaveBeenCalledTimes(2);
    expect(store.calls).toEqual([]);
    expect(notes).toEqual([]);
    expect(syncs).not.toHaveBeenCalled();
  });

  it("still saves what was applied when a callback fails half-way", async () => {
    const { engine, store } = await openEngine();
    const failing = engine.setMany(
      [
        { type: "t", id: "1", fields: { x: 1 } },
        { type: "t", id: "2", fields: { x: 2 } },
      ],
      {
        onWrite: () => {
          throw new Error("boom");
        },
      },
    );
    await expect(failing).rejects.toThrow("boom");
    await vi.waitFor(() => expect(store.cell("t", "1", "x")?.v).toBe(1));
  });
});

describe("holding sync runs", () => {
  it("puts requested runs off until the last release, then runs once; an awaited sync still runs", async () => {
    const { engine, store, syncs } = await openEngine();
    const first = engine.holdSync();
    const second = engine.holdSync();
    expect(engine.syncHeld()).toBe(true);
    await engine.set("task", "a", { title: "A" });
    await engine.setMany([{ type: "task", id: "b", fields: { title: "B" } }]);
    engine.requestSync();
    // Saved as usual, only not synced.
    expect(store.cell("task", "b", "title")?.v).toBe("B");
    expect(syncs).not.toHaveBeenCalled();
    await engine.sync();
    expect(syncs.mock.calls).toEqual([[true]]);
    first();
    first();
    expect(syncs).toHaveBeenCalledTimes(1);
    second();
    expect(engine.syncHeld()).toBe(false);
    expect(syncs.mock.calls).toEqual([[true], [false]]);
    // Nothing asked for meanwhile: a release runs nothing.
    engine.holdSync()();
    expect(syncs).toHaveBeenCalledTimes(2);
  });
});

describe("create, remove and restore", () => {
  it("creates a live record with a time-ordered id and server-corrected time", async () => {
    const { engine, time } = await openEngine([], { offset: 1000 });
    const id = await engine.create("task", { title: "New" });
    expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    const record = engine.get("task", id)!;
    expect(record.fields).toEqual({ created_at: time.ms + 1000, deleted_at: null, title: "New" });
    expect(Object.keys(record.fields)).toEqual(["created_at", "deleted_at", "title"]);
    const ids = [await engine.create("task", {}), await engine.create("task", {}), await engine.create("task", {})];
    expect([...ids].sort()).toEqual(ids);
  });

  it("keeps a caller's created_at", async () => {
    const { engine } = await openEngine();
    const id = await engine.create("task", { created_at: 5 });
    expect(engine.get("task", id)?.fields.created_at).toBe(5);
  });

  it("moves to the trash and back", async () => {
    const { engine, time } = await openEngine();
    const id = await engine.create("task", {});
    time.advance(10);
    await engine.remove("task", id);
    expect(engine.get("task", id)?.fields.deleted_at).toBe(T + 10);
    expect(isLive(engine.get("task", id)!)).toBe(false);
    expect(engine.all("task")).toHaveLength(1);
    await engine.restore("task", id);
    expect(isLive(engine.get("task", id)!)).toBe(true);
  });
});

describe("record predicates", () => {
  const rec = (fields: Record<string, unknown>, clocks: Record<string, string>) => ({ id: "a", type: "task", fields, clocks });
  it.each([
    ["live record", rec({ deleted_at: null, title: "x" }, { deleted_at: stamp(1), title: stamp(2) }), true, false],
    ["no deleted_at", rec({ title: "x" }, { title: stamp(2) }), true, false],
    ["trashed, nothing after", rec({ deleted_at: 5, title: "x" }, { deleted_at: stamp(3), title: stamp(2) }), false, false],
    ["trashed, edited after", rec({ deleted_at: 5, title: "x" }, { deleted_at: stamp(3), title: stamp(4) }), false, true],
  ])("%s", (_n, record, live, edited) => {
    expect(isLive(record)).toBe(live);
    expect(editedAfterDelete(record)).toBe(edited);
  });
});

describe("a failed save (shown, then retried)", () => {
  beforeEach(() => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });

  it("keeps the cells applied and dirty, rejects, and asks no sync", async () => {
    const { engine, store, syncs, notes } = await openEngine();
    store.fail = new Error("disk full");
    await expect(engine.set("task", "a", { title: "Keep me" })).rejects.toThrow("disk full");
    expect(engine.get("task", "a")?.fields.title).toBe("Keep me");
    expect(engine.pendingCount()).toBe(1);
    expect(engine.saveError).toBe("disk full");
    expect(notes).toEqual([true, false]);
    expect(syncs).not.toHaveBeenCalled();
  });

  it("saves the earlier cells with the next write and clears the error", async () => {
    const { engine, store } = await openEngine();
    store.fail = new Error("disk full");
    await engine.set("task", "a", { title: "First" }).catch(() => undefined);
    store.fail = null;
    await engine.set("task", "b", { title: "Second" });
    expect(store.calls.slice(-2)).toEqual(["putCells:2", "setMeta:clock"]);
    expect(store.cell("task", "a", "title")?.v).toBe("First");
    expect(engine.saveError).toBeNull();
  });

  it("saves on the next sync trigger, with the newest value of each cell", async () => {
    const { engine, store, syncs } = await openEngine();
    store.fail = new Error("busy");
    await engine.set("task", "a", { title: "v1" }).catch(() => undefined);
    await engine.set("task", "a", { title: "v2" }).catch(() => undefined);
    store.fail = null;
    await engine.sync();
    expect(store.cell("task", "a", "title")?.v).toBe("v2");
    expect(store.meta.get("clock")).toBe(engine.clock.last());
    expect(engine.saveError).toBeNull();
    expect(syncs).toHaveBeenCalledTimes(1);
  });

  it("keeps a cell pending when only an older write of it was saved", async () => {
    const { engine, store } = await openEngine();
    // v1's save hangs while v2's save fails; then v1's save lands.
    let release: () => void = () => undefined;
    const put = store.putCells.bind(store);
    let n = 0;
    store.putCells = async (cells) => {
      const call = ++n;
      if (call === 1) await new Promise<void>((ok) => (release = ok));
      if (call === 2) throw new Error("full");
      return put(cells);
    };
    const first = engine.set("task", "a", { title: "v1" });
    await engine.set("task", "a", { title: "v2" }).catch(() => undefined);
    release();
    await first;
    expect(engine.saveError).toBe("full");
    await engine.retrySave();
    expect(store.cell("task", "a", "title")?.v).toBe("v2");
    expect(engine.saveError).toBeNull();
  });
});

/** `depth` arrays one inside the other around `inner`: `[[…inner…]]`. */
function nested(depth: number, inner: unknown = 1): unknown {
  let value = inner;
  for (let i = 0; i < depth; i++) value = [value];
  return value;
}

describe("values nested too deep", () => {
  it("refuses a local write nested deeper than 64 levels with a clear error, and writes nothing", async () => {
    const { engine, store, syncs, notes } = await openEngine();
    await expect(engine.set("task", "a", { title: "fine", shape: nested(65) })).rejects.toThrow(
      "the value of task a shape is nested deeper than 64 levels",
    );
    expect([engine.get("task", "a"), engine.pendingCount(), store.calls, notes]).toEqual([undefined, 0, [], []]);
    expect(syncs).not.toHaveBeenCalled();
    // Objects count as levels too, and so do hook follow-ups and batches.
    await expect(engine.set("task", "b", { shape: { a: nested(64) } })).rejects.toThrow("nested deeper than 64 levels");
    await expect(engine.setMany([{ type: "task", id: "c", fields: { shape: nested(100) } }])).rejects.toThrow(
      "the value of task c shape is nested deeper than 64 levels",
    );
    expect(engine.cellCount()).toBe(0);
  });

  it("keeps a value nested exactly 64 levels deep", async () => {
    const { engine, store } = await openEngine();
    await engine.set("task", "a", { shape: nested(64), flat: [1, { x: [2] }] });
    expect(store.cell("task", "a", "shape")?.v).toEqual(nested(64));
  });
});

describe("one cell the store refuses", () => {
  beforeEach(() => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });

  /** A store that refuses every batch holding the value "poison", as a store refuses a value it cannot hold. */
  async function poisoned() {
    const opened = await openEngine();
    const put = opened.store.putCells.bind(opened.store);
    const batches: string[][] = [];
    opened.store.putCells = async (cells) => {
      batches.push(cells.map((c) => `${c.id}.${c.f}`));
      if (cells.some((c) => c.v === "poison")) throw new Error("the store cannot hold this value");
      return put(cells);
    };
    const reports: { cells: string[]; reason: string }[] = [];
    opened.engine.setUnsavableHandler((report) => reports.push({ cells: report.cells.map((c) => `${c.id}.${c.f}`), reason: report.reason }));
    return { ...opened, batches, reports };
  }

  it("never blocks the other saves: they are stored, it is kept aside and reported once", async () => {
    const { engine, store, batches, reports } = await poisoned();
    // Alone it cannot be told from a failing store: kept for the next save, which tells them apart.
    await expect(engine.set("task", "bad", { title: "poison" })).rejects.toThrow("the store cannot hold this value");
    for (let i = 0; i < 5; i++) await engine.set("task", `ok${i}`, { title: `edit ${i}` });
    for (let i = 0; i < 5; i++) expect(store.cell("task", `ok${i}`, "title")?.v).toBe(`edit ${i}`);
    expect(store.cell("task", "bad", "title")).toBeUndefined();
    expect(engine.saveError).toBeNull();
    expect(reports).toEqual([{ cells: ["bad.title"], reason: "the store cannot hold this value" }]);
    // Kept aside: the later saves hold only their own cells, and it stays in memory to sync.
    expect(batches.slice(-4)).toEqual([["ok1.title"], ["ok2.title"], ["ok3.title"], ["ok4.title"]]);
    expect(engine.get("task", "bad")?.fields.title).toBe("poison");
    expect(engine.cellOf("task", "bad", "title")?.dirty).toBe(1);
    // A sync trigger does not try it again either.
    const before = batches.length;
    await engine.retrySave();
    await engine.sync();
    expect(batches.length).toBe(before);
  });

  it("tries it again once it changes", async () => {
    const { engine, store, reports } = await poisoned();
    await engine.set("task", "bad", { title: "poison" }).catch(() => undefined);
    await engine.set("task", "ok", { title: "fine" });
    expect(reports).toHaveLength(1);
    await engine.set("task", "bad", { title: "cured" });
    expect(store.cell("task", "bad", "title")?.v).toBe("cured");
    await engine.set("task", "bad", { title: "poison", note: "beside it" });
    expect(reports).toHaveLength(2);
    expect(store.cell("task", "bad", "title")?.v).toBe("cured");
    expect(store.cell("task", "bad", "note")?.v).toBe("beside it");
  });

  it("isolates a few refused cells among many in one save", async () => {
    const { engine, store, reports } = await poisoned();
    const writes = Array.from({ length: 40 }, (_, i) => ({
      type: "task",
      id: `r${i}`,
      fields: { title: i % 13 === 5 ? "poison" : `row ${i}` },
    }));
    await engine.setMany(writes);
    const refused = writes.filter((w) => w.fields.title === "poison").map((w) => `${w.id}.title`);
    expect(reports).toEqual([{ cells: refused, reason: "the store cannot hold this value" }]);
    expect(store.cells.size).toBe(40 - refused.length);
    expect(engine.saveError).toBeNull();
  });

  it("a failing store is still a failing store: nothing is set aside, a bounded number of tries", async () => {
    const { engine, store, reports } = await openEngine().then(async (opened) => {
      const reports: unknown[] = [];
      opened.engine.setUnsavableHandler((r) => reports.push(r));
      return { ...opened, reports };
    });
    await engine.setMany(Array.from({ length: 1000 }, (_, i) => ({ type: "task", id: `r${i}`, fields: { title: i } })));
    store.calls.length = 0;
    store.fail = new Error("disk full");
    await expect(engine.setMany(Array.from({ length: 1000 }, (_, i) => ({ type: "task", id: `r${i}`, fields: { title: -i } })))).rejects.toThrow(
      "disk full",
    );
    expect(store.calls.filter((c) => c.startsWith("putCells")).length).toBeLessThan(80);
    expect([engine.saveError, reports]).toEqual(["disk full", []]);
    store.fail = null;
    await engine.retrySave();
    expect(store.cell("task", "r999", "title")?.v).toBe(-999);
    expect(engine.saveError).toBeNull();
  });

  it("reports cells set aside before a handler was installed once it is", async () => {
    const { engine, store } = await openEngine();
    const put = store.putCells.bind(store);
    store.putCells = async (cells) => {
      if (cells.some((c) => c.v === "poison")) throw new Error("refused");
      return put(cells);
    };
    await engine.setMany([
      { type: "task", id: "a", fields: { title: "poison" } },
      { type: "task", id: "b", fields: { title: "fine" } },
    ]);
    const reports: string[] = [];
    engine.setUnsavableHandler((r) => reports.push(r.reason));
    expect(reports).toEqual(["refused"]);
    engine.setUnsavableHandler(null);
    engine.setUnsavableHandler((r) => reports.push(r.reason));
    expect(reports).toEqual(["refused"]);
  });
});

describe("changed records since a version", () => {
  it("lists each batch's records after the version, and null once it forgot that far back", async () => {
    const { engine } = await openEngine([cell("task", "a", "title", "One", stamp(T - 10))]);
    const opened = engine.recordsVersion;
    expect(engine.changedSince(opened)).toEqual([]);
    await engine.set("task", "a", { title: "Two", done: true });
    const afterA = engine.recordsVersion;
    await engine.setMany([
      { type: "task", id: "b", fields: { title: "B" } },
      { type: "note", id: "n", fields: { title: "N" } },
    ]);
    engine.applyCells([cell("task", "a", "title", "Remote", stamp(T + 60_000))]);
    expect(engine.changedSince(opened)).toEqual([
      { type: "task", id: "a" },
      { type: "task", id: "b" },
      { type: "note", id: "n" },
      { type: "task", id: "a" },
    ]);
    expect(engine.changedSince(afterA)).toEqual([
      { type: "task", id: "b" },
      { type: "note", id: "n" },
      { type: "task", id: "a" },
    ]);
    expect(engine.changedSince(engine.recordsVersion)).toEqual([]);

    // Past the limit the oldest are forgotten: a reader that far behind reads everything again.
    const many = Array.from({ length: 2 * CHANGE_LOG_LIMIT + 10 }, (_, i) => cell("task", `m${i}`, "title", "M", stamp(T + 70_000, i)));
    for (let i = 0; i < many.length; i += 1000) engine.applyCells(many.slice(i, i + 1000));
    const recent = engine.recordsVersion;
    engine.applyCells([cell("task", "a", "title", "Later", stamp(T + 80_000))]);
    expect(engine.changedSince(afterA)).toBeNull();
    expect(engine.changedSince(recent)).toEqual([{ type: "task", id: "a" }]);
  });

  it("forgets everything before one batch too large to list", async () => {
    const { engine } = await openEngine();
    const before = engine.recordsVersion;
    engine.applyCells(Array.from({ length: CHANGE_LOG_LIMIT + 1 }, (_, i) => cell("task", `m${i}`, "title", "M", stamp(T, i))));
    expect(engine.changedSince(before)).toBeNull();
    expect(engine.changedSince(engine.recordsVersion)).toEqual([]);
  });
});

describe("sync primitives", () => {
  it("times a call: corrects the offset and stores it", async () => {
    const { engine, store, time } = await openEngine();
    const reply = await engine.timed(async () => {
      time.advance(200);
      return { server_now: T + 10_100 };
    });
    expect(reply).toEqual({ server_now: T + 10_100 });
    expect(engine.clock.offset).toBe(10_000);
    expect(store.meta.get("offset")).toBe(10_000);
    await engine.timed(async () => ({ nothing: true }));
    expect(store.meta.get("offset")).toBe(10_000);
    await expect(engine.timed(async () => Promise.reject(new Error("down")))).rejects.toThrow("down");
  });

  it("stores a new offset only when it moved by a second or more", async () => {
    const { engine, store, time } = await openEngine([], { offset: 5_000 });
    const reply = (serverNow: number) => engine.timed(async () => ({ server_now: serverNow }));
    const offsets = () => store.calls.filter((c) => c === "setMeta:offset").length;
    await reply(T + 5_000 + 999);
    expect([engine.clock.offset, offsets()]).toEqual([5_999, 0]);
    await reply(T + 5_000 - 999);
    expect([engine.clock.offset, offsets()]).toEqual([4_001, 0]);
    time.advance(10);
    await reply(T + 10 + 6_000);
    expect([engine.clock.offset, offsets(), store.meta.get("offset")]).toEqual([6_000, 1, 6_000]);
    // Measured from what was stored, so a slow drift is stored once it adds up.
    await reply(T + 10 + 6_600);
    await reply(T + 10 + 7_000);
    expect([offsets(), store.meta.get("offset")]).toEqual([2, 7_000]);
  });

  it("stores the clock only when its stamp moved", async () => {
    const { engine, store } = await openEngine();
    const clocks = () => store.calls.filter((c) => c === "setMeta:clock").length;
    await engine.set("task", "a", { title: "One" });
    expect(clocks()).toBe(1);
    await engine.saveClock();
    expect(clocks()).toBe(1);
    await engine.set("task", "a", { title: "Two" });
    expect([clocks(), store.meta.get("clock")]).toEqual([2, engine.clock.last()]);

    // Nothing moved: a store that fails is not even asked.
    store.fail = new Error("busy");
    await expect(engine.saveClock()).resolves.toBeUndefined();
    await engine.set("task", "a", { title: "Three" }).catch(() => undefined);
    store.fail = null;
    await engine.sync();
    expect(store.meta.get("clock")).toBe(engine.clock.last());
    expect(engine.saveError).toBeNull();
  });

  it("lists dirty cells by record, in the order records first had one, and cleans them by stamp", async () => {
    const { engine } = await openEngine([cell("t", "1", "a", 1, stamp(T - 5), 1), cell("t", "2", "a", 1, stamp(T - 4), 0)]);
    await engine.set("t", "3", { a: 1 });
    await engine.set("t", "1", { b: 1 });
    const dirty = engine.dirtyCells();
    expect(dirty.map((c) => `${c.id}.${c.f}`)).toEqual(["1.a", "1.b", "3.a"]);
    expect(engine.dirtyCells(2)).toHaveLength(2);
    engine.markCleanInMemory([{ ...dirty[0]!, h: "other" }, dirty[1]!]);
    expect(engine.pendingCount()).toBe(2);
    expect(engine.cellOf("t", "1", "b")?.dirty).toBe(0);
    expect(engine.cellOf("t", "1", "a")?.dirty).toBe(1);
    expect(engine.cellCount()).toBe(4);
    engine.markAllDirtyInMemory();
    expect(engine.pendingCount()).toBe(4);
    // A pulled cell with a greater stamp replaces a dirty one clean.
    engine.applyCells([{ t: "t", id: "1", f: "a", v: 9, h: stamp(T + 99), dirty: 0 }]);
    expect(engine.cellOf("t", "1", "a")).toEqual({ t: "t", id: "1", f: "a", v: 9, h: stamp(T + 99), dirty: 0 });
    expect(engine.pendingCount()).toBe(3);
  });

  it("scrubs a record whose purge arrives", async () => {
    const { engine } = await openEngine([cell("task", "a", "title", "x", stamp(T - 5)), cell("task", "a", "deleted_at", 7, stamp(T - 4))]);
    engine.applyCells([cell("task", "a", "purged_at", 99, stamp(T))]);
    const changed = engine.scrub("task", "a");
    expect(changed).toEqual([cell("task", "a", "title", null, stamp(T - 5), 0)]);
    expect(engine.get("task", "a")).toBeUndefined();
    expect(engine.scrub("task", "missing")).toEqual([]);
  });

  it("a failing listener does not break the write", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { engine, notes } = await openEngine();
    engine.subscribe(() => {
      throw new Error("listener");
    });
    await engine.set("t", "1", { a: 1 });
    expect(notes).toEqual([true]);
    expect(error).toHaveBeenCalled();
  });
});
