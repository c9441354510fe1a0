import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { formatStamp } from "./clock";
import { RecordEngine, offlineTransport } from "./engine";
import { DEVICE, ManualTime, MemoryStore } from "./testSupport";
import {
  applyUndo,
  mergeUndo,
  offerUndo,
  plainEngine,
  recordUndo,
  runUndoable,
  setUndoToaster,
  undoLast,
  type ToastRequest,
} from "./undo";
import type { WriteHook } from "./writeHooks";

const T = 1_733_000_000_000;

async function setup() {
  const store = new MemoryStore();
  const time = new ManualTime(T);
  const engine = await RecordEngine.open(store, offlineTransport, DEVICE, time.now);
  return { store, time, engine };
}

/** What another device's write looks like once pulled. */
function remoteWrite(engine: RecordEngine, t: string, id: string, f: string, v: unknown, wall: number): void {
  engine.applyCells([{ t, id, f, v, h: formatStamp(wall, 0, "other-device"), dirty: 0 }]);
}

/** A toaster that remembers its toasts and lets tests dismiss them. */
function fakeToaster() {
  const shown: { request: ToastRequest; open: boolean }[] = [];
  setUndoToaster((request) => {
    const entry = { request, open: true };
    shown.push(entry);
    return { dismiss: () => void (entry.open = false), isShown: () => entry.open };
  });
  return shown;
}

afterEach(() => setUndoToaster(null));

describe("recording and undoing", () => {
  it("restores the old title after a rename", async () => {
    const { engine } = await setup();
    await engine.set("task", "a", { title: "Old" });
    const rec = await recordUndo(engine, (e) => e.set("task", "a", { title: "New" }));
    expect(rec.changed).toBe(true);
    expect(rec.writes).toEqual([
      { t: "task", id: "a", f: "title", prev: { v: "Old" }, h: engine.get("task", "a")!.clocks.title, existed: true },
    ]);
    await rec.undo();
    expect(engine.get("task", "a")?.fields.title).toBe("Old");
  });

  it("leaves a title another device wrote since", async () => {
    const { engine } = await setup();
    await engine.set("task", "a", { title: "Old", notes: "n1" });
    const rec = await recordUndo(engine, (e) => e.set("task", "a", { title: "New", notes: "n2" }));
    remoteWrite(engine, "task", "a", "title", "Theirs", T + 60_000);
    await rec.undo();
    expect(engine.get("task", "a")?.fields).toMatchObject({ title: "Theirs", notes: "n1" });
  });

  it("writes nothing when every cell changed since", async () => {
    const { engine, store } = await setup();
    await engine.set("task", "a", { title: "Old" });
    const rec = await recordUndo(engine, (e) => e.set("task", "a", { title: "New" }));
    await engine.set("task", "a", { title: "Later" });
    const calls = store.calls.length;
    await rec.undo();
    expect(engine.get("task", "a")?.fields.title).toBe("Later");
    expect(store.calls.length).toBe(calls);
  });

  it("moves a created record to the trash instead of clearing it", async () => {
    const { engine, time } = await setup();
    const rec = await recordUndo(engine, (e) => e.create("task", { title: "Fresh" }));
    const id = rec.result!;
    time.advance(5);
    await rec.undo();
    expect(engine.get("task", id)?.fields).toMatchObject({ title: "Fresh", deleted_at: T + 5 });
  });

  it("writes null into a field the record did not have", async () => {
    const { engine } = await setup();
    await engine.set("task", "a", { title: "x" });
    const rec = await recordUndo(engine, (e) => e.set("task", "a", { due: "2025-01-01" }));
    expect(rec.writes[0]!.prev).toBeUndefined();
    await rec.undo();
    expect(engine.get("task", "a")?.fields.due).toBeNull();
  });

  it("keeps the first old value and the last stamp of a cell written twice", async () => {
    const { engine } = await setup();
    await engine.set("task", "a", { title: "A" });
    const rec = await recordUndo(engine, async (e) => {
      await e.set("task", "a", { title: "B" });
      await e.set("task", "a", { title: "C" });
    });
    expect(rec.writes).toHaveLength(1);
    expect(rec.writes[0]!.prev).toEqual({ v: "A" });
    await rec.undo();
    expect(engine.get("task", "a")?.fields.title).toBe("A");
  });

  it("offers nothing for writes made through the plain engine", async () => {
    const { engine } = await setup();
    const toasts = fakeToaster();
    await runUndoable(engine, "Quiet", async (view) => {
      const plain = (view as unknown as { unrecorded: RecordEngine }).unrecorded;
      expect(plain).toBe(engine);
      expect(plainEngine(view)).toBe(engine);
      expect(plainEngine(engine)).toBe(engine);
      await plain.set("task", "a", { title: "x" });
    });
    expect(toasts).toEqual([]);
  });

  it("records hooks' follow-ups made through the view, but not their unrecorded writes", async () => {
    const { engine } = await setup();
    const hook: WriteHook = (e, type, id, fields) => {
      if (type !== "task" || !("done" in fields)) return [];
      void plainEngine(e).set("stat", "count", { n: 1 }, { hooks: false });
      return [{ type: "log", id: `log-${id}`, fields: { done: fields.done } }];
    };
    engine.addWriteHook(hook);
    const rec = await recordUndo(engine, (e) => e.set("task", "a", { done: true }));
    expect(rec.writes.map((w) => `${w.t}.${w.f}`)).toEqual(["log.done", "task.done"]);
  });

  it("undoes a change to two records as one batch", async () => {
    const { engine, store } = await setup();
    await engine.set("task", "a", { title: "A" });
    await engine.set("task", "b", { title: "B" });
    const rec = await recordUndo(engine, (e) =>
      e.setMany([
        { type: "task", id: "a", fields: { title: "A2" } },
        { type: "task", id: "b", fields: { title: "B2" } },
      ]),
    );
    store.calls.length = 0;
    await rec.undo();
    expect(store.calls).toEqual(["putCells:2", "setMeta:clock"]);
    expect([engine.get("task", "a")?.fields.title, engine.get("task", "b")?.fields.title]).toEqual(["A", "B"]);
  });

  it("reports a record deleted forever in the meantime and writes nothing for it", async () => {
    const { engine } = await setup();
    await engine.set("task", "a", { title: "A" });
    const rec = await recordUndo(engine, (e) => e.set("task", "a", { title: "A2" }));
    remoteWrite(engine, "task", "a", "purged_at", 1, T + 10);
    const refused = vi.fn();
    engine.onRefused = refused;
    await applyUndo(engine, rec.writes);
    expect(refused).toHaveBeenCalledWith("task", "a");
  });

  it("merged recordings restore the values from before the first", async () => {
    const { engine } = await setup();
    await engine.set("task", "a", { title: "A" });
    const first = await recordUndo(engine, (e) => e.set("task", "a", { title: "B" }));
    const second = await recordUndo(engine, (e) => e.setMany([
      { type: "task", id: "a", fields: { title: "C" } },
      { type: "task", id: "b", fields: { title: "new" } },
    ]));
    const merged = mergeUndo(engine, first, second);
    expect(merged.result).toBeUndefined();
    expect(merged.writes.map((w) => [w.id, w.f, w.prev?.v])).toEqual([
      ["a", "title", "A"],
      ["b", "title", undefined],
    ]);
    await merged.undo();
    expect(engine.get("task", "a")?.fields.title).toBe("A");
    // "b" existed after the first recording's end but not before the second's first write.
    expect(engine.get("task", "b")?.fields.title).toBe("new");
  });

  it("propagates an action's error and offers nothing", async () => {
    const { engine } = await setup();
    const toasts = fakeToaster();
    await expect(
      runUndoable(engine, "Broken", async (e) => {
        await e.set("task", "a", { title: "x" });
        throw new Error("nope");
      }),
    ).rejects.toThrow("nope");
    expect(toasts).toEqual([]);
  });
});

describe("the toast and the undo shortcut", () => {
  let toasts: ReturnType<typeof fakeToaster>;
  beforeEach(() => {
    toasts = fakeToaster();
  });

  it("offers one toast with an Undo action, and undoes from the keyboard", async () => {
    const { engine } = await setup();
    await engine.set("task", "a", { title: "Old" });
    const onUndo = vi.fn();
    const result = await runUndoable(engine, "Renamed", (e) => e.set("task", "a", { title: "New" }).then(() => 7), {
      description: "Task",
      onUndo,
    });
    expect(result).toBe(7);
    expect(toasts.map((t) => [t.request.title, t.request.description, t.request.action?.label])).toEqual([["Renamed", "Task", "Undo"]]);
    expect(undoLast()).toBe(true);
    expect(engine.get("task", "a")?.fields.title).toBe("Old");
    expect(onUndo).toHaveBeenCalledTimes(1);
    expect(toasts[0]!.open).toBe(false);
    expect(toasts[1]!.request).toEqual({ title: "Undone: Renamed", description: "Task", duration: 3000 });
    expect(undoLast()).toBe(false);
  });

  it("does nothing once the toast has gone", async () => {
    const { engine } = await setup();
    await runUndoable(engine, "Renamed", (e) => e.set("task", "a", { title: "New" }));
    toasts[0]!.open = false;
    expect(undoLast()).toBe(false);
    expect(engine.get("task", "a")?.fields.title).toBe("New");
  });

  it("runs an undo at most once, from the button or the keyboard", () => {
    const undo = vi.fn();
    offerUndo("Moved", undo);
    toasts[0]!.request.action!.run();
    toasts[0]!.request.action!.run();
    expect(undoLast()).toBe(false);
    expect(undo).toHaveBeenCalledTimes(1);
  });

  it("keeps an older toast's button working after a newer offer", () => {
    const older = vi.fn();
    const newer = vi.fn();
    offerUndo("First", older);
    offerUndo("Second", newer);
    toasts[0]!.request.action!.run();
    expect(older).toHaveBeenCalledTimes(1);
    expect(undoLast()).toBe(true);
    expect(newer).toHaveBeenCalledTimes(1);
  });
});
