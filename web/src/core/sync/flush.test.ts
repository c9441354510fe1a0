import { afterEach, describe, expect, it, vi } from "vitest";
import { RecordEngine } from "../data/engine";
import { DEVICE, MemoryStore } from "../data/testSupport";
import { syncClient } from "./client";
import { FakeService } from "./fakeService";
import { desktopFlusher, makeFlusher, type FlushDeps, type Flusher } from "./flush";
import { watchRestores } from "./restores";
import { settled, trackWrite, trackedWrites } from "../stores/writes";

afterEach(() => {
  vi.useRealTimers();
});

/** Flush dependencies over fake time; `drain` says how pending changes go down after a push. */
function deps(pending: number, online: boolean, drain: (n: number) => number = (n) => n) {
  let count = pending;
  const log: string[] = [];
  let clock = 0;
  const d: FlushDeps = {
    blur: () => log.push("blur"),
    sleep: async (ms) => {
      clock += ms;
      count = log.includes("push") ? drain(count) : count;
    },
    settled: async () => void log.push("settled"),
    pending: () => count,
    online: () => online,
    push: () => void log.push("push"),
  };
  return { d, log, elapsed: () => clock };
}

describe("flush", () => {
  it("with nothing pending returns 0 after the 50 ms pause", async () => {
    const { d, log, elapsed } = deps(0, true);
    expect(await makeFlusher(d).flush()).toBe(0);
    expect(log).toEqual(["blur", "settled"]);
    expect(elapsed()).toBe(50);
  });

  it("offline with 12 dirty cells returns 12 without pushing or waiting", async () => {
    const { d, log, elapsed } = deps(12, false);
    expect(await makeFlusher(d).flush()).toBe(12);
    expect(log).not.toContain("push");
    expect(elapsed()).toBe(50);
  });

  it("online, pushes and polls every 100 ms until nothing is pending", async () => {
    const { d, log, elapsed } = deps(5, true, (n) => Math.max(0, n - 2));
    expect(await makeFlusher(d).flush()).toBe(0);
    expect(log).toEqual(["blur", "settled", "push", "settled"]);
    expect(elapsed()).toBe(50 + 300);
  });

  it("gives up after 5000 ms and reports what is left", async () => {
    const { d, elapsed } = deps(7, true);
    expect(await makeFlusher(d).flush()).toBe(7);
    expect(elapsed()).toBe(50 + 5000);
  });

  it("the desktop flusher counts cells, bodies and uploads, pushes all three, and installs itself", async () => {
    vi.useFakeTimers();
    const service = new FakeService();
    const engine = await RecordEngine.open(new MemoryStore([], { account_id: "acc-1", epoch: "e1" }), service.transport, DEVICE);
    syncClient(engine);
    service.script.push(() => new TypeError("fetch failed"));
    await engine.set("task", "t", { title: "x", done: false });
    const bodies = { syncAll: vi.fn(async () => undefined), pendingCount: () => 1, resendAll: async () => undefined };
    const uploads = { kick: vi.fn(() => Promise.reject(new Error("no"))), pendingCount: () => 0, resendAll: async () => undefined };
    let guard: Flusher | null = null;
    const removed = vi.fn();
    const remove = desktopFlusher(engine, bodies, uploads, (g) => {
      guard = g;
      return removed;
    });
    const result = guard!.flush();
    await vi.advanceTimersByTimeAsync(6000);
    // The cells went out; the body never syncs here, so one change is left.
    expect(await result).toBe(1);
    expect(engine.pendingCount()).toBe(0);
    expect(bodies.syncAll).toHaveBeenCalled();
    expect(uploads.kick).toHaveBeenCalled();
    remove();
    expect(removed).toHaveBeenCalled();
    syncClient(engine).detach();
  });
});

describe("tracked writes", () => {
  it("settled waits for writes, including those started meanwhile, and both outcomes", async () => {
    const order: string[] = [];
    let finishFirst!: () => void;
    const first = trackWrite(new Promise<void>((resolve) => (finishFirst = resolve))).then(() => {
      order.push("first");
      trackWrite(new Promise<void>((resolve) => setTimeout(resolve, 5))).then(() => order.push("second"));
    });
    const failing = trackWrite(Promise.reject(new Error("disk full")));
    await expect(failing).rejects.toThrow("disk full");
    setTimeout(finishFirst, 5);
    await settled();
    await first;
    expect(order).toEqual(["first", "second"]);
    expect(trackedWrites()).toBe(0);
  });

  it("settled gives up after its rounds", async () => {
    trackWrite(new Promise(() => undefined));
    const start = Date.now();
    await settled(0);
    expect(Date.now() - start).toBeLessThan(1000);
  });
});

describe("restore watcher", () => {
  it("re-sends bodies and attachments once per restored epoch, then clears it; a failure tries again", async () => {
    const service = new FakeService();
    const store = new MemoryStore([], { account_id: "acc-1", epoch: "e2", restore_pending: "e2" });
    const engine = await RecordEngine.open(store, service.transport, DEVICE);
    let fail = true;
    const bodies = { resendAll: vi.fn(async () => (fail ? Promise.reject(new Error("offline")) : undefined)) };
    const attachments = { resendAll: vi.fn(async () => undefined) };
    const stop = watchRestores(engine, bodies, attachments);
    await vi.waitFor(() => expect(bodies.resendAll).toHaveBeenCalledTimes(1));
    await new Promise((r) => setTimeout(r, 0));
    expect(engine.restorePending).toBe("e2");

    fail = false;
    engine.notify(false);
    await vi.waitFor(() => expect(engine.restorePending).toBeNull());
    expect(store.meta.get("restore_pending")).toBeNull();
    expect([bodies.resendAll.mock.calls.length, attachments.resendAll.mock.calls.length]).toEqual([2, 2]);
    engine.notify(false);
    expect(bodies.resendAll).toHaveBeenCalledTimes(2);
    stop();
    syncClient(engine).detach();
  });
});
