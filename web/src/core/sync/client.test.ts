import { afterEach, describe, expect, it, vi } from "vitest";
import { HttpError } from "../api/errors";
import { formatStamp } from "../data/clock";
import { RecordEngine } from "../data/engine";
import type { Cell } from "../data/cell";
import { DEVICE, ManualTime, MemoryStore } from "../data/testSupport";
import { syncClient, MAX_RESTAMPS, PROBE_CURSOR } from "./client";
import { FakeService } from "./fakeService";
import { QuarantineError } from "./quarantine";
import { changeSyncState, subscribeSyncState, syncState } from "./state";

const T = 1_733_000_000_000;
const stamp = (wall: number, counter = 0, device = "remote") => formatStamp(wall, counter, device);
const cell = (t: string, id: string, f: string, v: unknown, h: string, dirty: 0 | 1 = 0): Cell => ({ t, id, f, v, h, dirty });

const opened: RecordEngine[] = [];
afterEach(() => {
  for (const e of opened.splice(0)) syncClient(e).detach();
  vi.useRealTimers();
});

async function setup(cells: Cell[] = [], meta: Record<string, unknown> = { account_id: "acc-1", epoch: "e1" }) {
  const service = new FakeService();
  const store = new MemoryStore(cells, meta);
  const time = new ManualTime(T);
  service.now = T;
  const engine = await RecordEngine.open(store, service.transport, DEVICE, time.now);
  opened.push(engine);
  const client = syncClient(engine);
  return { service, store, time, engine, client };
}

describe("runs", () => {
  it("probes once, pushes, pulls, and ends idle", async () => {
    const { service, engine, client, store } = await setup([cell("task", "a", "title", "A", stamp(T - 5, 0, DEVICE), 1)]);
    service.write({ t: "task", id: "b", f: "title", v: "B", h: stamp(T - 1) });
    const statuses: string[] = [];
    engine.subscribe(() => statuses.push(syncState(engine).status));
    await client.sync();
    expect(service.calls).toEqual([`pull:${PROBE_CURSOR}`, "push:1", "pull:0"]);
    expect(engine.get("task", "b")?.fields.title).toBe("B");
    expect(store.cell("task", "a", "title")?.dirty).toBe(0);
    expect([syncState(engine).status, syncState(engine).lastError, syncState(engine).lastSyncedAt, syncState(engine).confirmed]).toEqual(["idle", null, T, true]);
    expect(engine.cursor).toBe(2);
    expect(store.meta.get("cursor")).toBe(2);
    expect(statuses[0]).toBe("syncing");
    expect(statuses.at(-1)).toBe("idle");
  });

  it("gives three requests during a run one further pass, not three", async () => {
    const { service, engine, client } = await setup();
    await client.sync();
    service.calls.length = 0;
    let open!: () => void;
    const gate = new Promise<void>((resolve) => (open = resolve));
    const empty = { account: "acc-1", epoch: "e1", changes: [], cursor: 0, more: false, server_now: T };
    service.script.push(() => gate.then(() => empty));
    const run = client.sync();
    await vi.waitFor(() => expect(service.calls).toEqual(["pull:0"]));
    const joined = [client.sync(), client.sync(), client.sync()];
    engine.requestSync();
    open();
    await Promise.all([run, ...joined]);
    expect(service.calls).toEqual(["pull:0", "pull:0"]);
  });

  it("stops a requested run's pushes while the engine holds runs, and pushes once released", async () => {
    const dirty = Array.from({ length: 2500 }, (_, i) => cell("task", `t${i}`, "title", `T${i}`, stamp(T - 5, i, DEVICE), 1));
    const { service, engine, store } = await setup(dirty);
    let open!: () => void;
    const gate = new Promise<void>((resolve) => (open = resolve));
    service.script.push(() => gate.then(() => ({ account: "acc-1", epoch: "e1", changes: [], cursor: 0, more: false, server_now: T })));
    engine.requestSync();
    await vi.waitFor(() => expect(service.calls).toEqual([`pull:${PROBE_CURSOR}`]));
    // Held while the run waits on the service: it pulls, but pushes nothing.
    const release = engine.holdSync();
    open();
    await vi.waitFor(() => expect(syncState(engine).running).toBeNull());
    expect(service.calls).toEqual([`pull:${PROBE_CURSOR}`, "pull:0"]);
    expect(engine.pendingCount()).toBe(2500);
    release();
    await vi.waitFor(() => expect(syncState(engine).running).toBeNull());
    expect(service.calls.slice(2)).toEqual(["push:1000", "push:1000", "push:500", "pull:0", "pull:1000", "pull:2000"]);
    expect(engine.pendingCount()).toBe(0);
    expect(store.cell("task", "t2499", "title")?.dirty).toBe(0);
  });

  it("pushes for a caller awaiting a sync while runs are held, and joins a held run to do so", async () => {
    const { service, engine, client } = await setup([cell("task", "a", "title", "A", stamp(T - 5, 0, DEVICE), 1)]);
    const release = engine.holdSync();
    engine.requestSync();
    expect(service.calls).toEqual([]);
    await client.sync();
    expect(service.calls).toEqual([`pull:${PROBE_CURSOR}`, "push:1", "pull:0"]);
    // A requested run that began before the hold is joined by the awaited one, which pushes.
    await engine.set("task", "b", { title: "B" });
    release();
    const held = engine.holdSync();
    await engine.set("task", "c", { title: "C" });
    await client.sync();
    expect(engine.pendingCount()).toBe(0);
    held();
    await vi.waitFor(() => expect(syncState(engine).running).toBeNull());
    expect(engine.pendingCount()).toBe(0);
  });

  it("starts a new run for callers that joined a run which then failed", async () => {
    const { service, engine, client } = await setup();
    await client.sync();
    service.calls.length = 0;
    service.script.push(() => new TypeError("fetch failed"));
    const run = client.sync();
    const joined = client.sync();
    await expect(run).rejects.toThrow("fetch failed");
    await expect(joined).resolves.toBeUndefined();
    expect(service.calls).toEqual(["pull:0", "pull:0"]);
    expect(syncState(engine).status).toBe("idle");
  });

  it.each([
    { error: new TypeError("fetch failed"), status: "offline", lastError: "fetch failed" },
    { error: new HttpError(503, "Service Unavailable", null), status: "offline", lastError: "Service Unavailable" },
    { error: new HttpError(401, "Unauthorized", { error: "account_deleted" }), status: "unauthorized", lastError: "account_deleted" },
    { error: new HttpError(426, "Upgrade Required", { error: "update_required" }), status: "error", lastError: "update_required" },
    { error: new HttpError(429, "Too Many Requests", { retry_after: 5 }), status: "error", lastError: "Too Many Requests" },
  ])("a pull failing with $lastError gives $status", async ({ error, status, lastError }) => {
    const { service, engine, client } = await setup();
    changeSyncState(engine, { confirmed: true });
    const reported: unknown[] = [];
    engine.onSyncError = (e) => reported.push(e);
    service.script.push(() => error);
    await expect(client.sync()).rejects.toBe(error);
    expect([syncState(engine).status, syncState(engine).lastError]).toEqual([status, lastError]);
    expect(reported).toEqual([error]);
    expect(syncState(engine).running).toBeNull();
  });
});

describe("the local store", () => {
  it("a failed save while pulling keeps the cursor, shows the failure, and is saved by the next run", async () => {
    const { service, engine, client, store } = await setup();
    changeSyncState(engine, { confirmed: true });
    service.write({ t: "task", id: "r", f: "title", v: "remote", h: stamp(T - 1) });
    const put = store.putCells.bind(store);
    let full = true;
    store.putCells = (cells) => (full ? Promise.reject(new Error("disk full")) : put(cells));
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await expect(client.sync()).rejects.toThrow("disk full");
    expect([engine.cursor, store.meta.get("cursor"), engine.saveError]).toEqual([0, undefined, "disk full"]);
    expect(engine.get("task", "r")?.fields.title).toBe("remote");

    full = false;
    engine.requestSync();
    await vi.waitFor(() => expect(syncState(engine).status).toBe("idle"));
    expect(engine.saveError).toBeNull();
    expect(store.cell("task", "r", "title")).toMatchObject({ v: "remote", dirty: 0 });
    expect(store.meta.get("cursor")).toBe(1);
  });

  it("a reply without a usable server time corrects nothing but still stores the offset", async () => {
    const { service, engine, client, store } = await setup();
    changeSyncState(engine, { confirmed: true });
    engine.clock.offset = 250;
    service.script.push(() => ({ account: "acc-1", epoch: "e1", changes: [], cursor: 0, more: false, server_now: "soon" }));
    await client.sync();
    expect(engine.clock.offset).toBe(250);
    expect(store.meta.get("offset")).toBe(250);
    await client.sync();
    expect(engine.clock.offset).toBe(0);
  });
});

describe("pulled changes", () => {
  it("apply by stamp: greater replaces even a dirty cell, equal only cleans, smaller is ignored", async () => {
    const { service, engine, client, store } = await setup([
      cell("task", "a", "title", "local", stamp(T - 10, 0, DEVICE), 1),
      cell("task", "a", "notes", "local", stamp(T - 10, 1, DEVICE), 1),
      cell("task", "a", "done", true, stamp(T - 10, 2, DEVICE), 1),
    ]);
    changeSyncState(engine, { confirmed: true, hold: { reason: "rate", until: T + 1000 } });
    service.script.push(() => ({
      account: "acc-1",
      epoch: "e1",
      changes: [
        { t: "task", id: "a", f: "title", v: "remote", h: stamp(T - 5) },
        { t: "task", id: "a", f: "notes", v: "local", h: stamp(T - 10, 1, DEVICE) },
        { t: "task", id: "a", f: "done", v: false, h: stamp(T - 20) },
        // The same cell twice in one page: reply order counts.
        { t: "task", id: "b", f: "title", v: "first", h: stamp(T - 3) },
        { t: "task", id: "b", f: "title", v: "older", h: stamp(T - 4) },
        { t: "task", id: "b", f: "title", v: "newest", h: stamp(T - 2) },
      ],
      cursor: 6,
      more: false,
      server_now: T,
    }));
    await client.sync();
    expect(engine.cellOf("task", "a", "title")).toMatchObject({ v: "remote", dirty: 0 });
    expect(engine.cellOf("task", "a", "notes")).toMatchObject({ v: "local", dirty: 0 });
    expect(engine.cellOf("task", "a", "done")).toMatchObject({ v: true, dirty: 1 });
    expect(engine.cellOf("task", "b", "title")).toMatchObject({ v: "newest", dirty: 0 });
    expect(store.cell("task", "a", "title")).toMatchObject({ v: "remote", dirty: 0 });
    expect(store.cell("task", "a", "notes")?.dirty).toBe(0);
    expect(store.cell("task", "b", "title")?.v).toBe("newest");
    // The clock adopted the greatest pulled position.
    expect(engine.clock.last() >= stamp(T - 2, 0, DEVICE)).toBe(true);
  });

  it("pulls every page while the reply says more", async () => {
    const { service, engine, client } = await setup();
    for (let i = 0; i < 7; i++) service.write({ t: "task", id: `t${i}`, f: "title", v: i, h: stamp(T - 100 + i) });
    service.pageSize = 3;
    changeSyncState(engine, { confirmed: true });
    await client.sync();
    expect(service.calls).toEqual(["pull:0", "pull:3", "pull:6"]);
    expect(engine.all("task")).toHaveLength(7);
  });

  it("scrubs a record whose purged_at arrives and saves the scrub clean", async () => {
    const { service, engine, client, store } = await setup([
      cell("task", "p", "title", "secret", stamp(T - 10, 0, DEVICE), 1),
      cell("task", "p", "deleted_at", 5, stamp(T - 9, 0, DEVICE)),
    ]);
    changeSyncState(engine, { confirmed: true, hold: { reason: "quota", until: T + 1000 } });
    service.write({ t: "task", id: "p", f: "purged_at", v: T - 1, h: stamp(T - 1) });
    const local: boolean[] = [];
    engine.subscribe((l) => local.push(l));
    await client.sync();
    expect(engine.get("task", "p")).toBeUndefined();
    expect(engine.cellOf("task", "p", "title")).toMatchObject({ v: null, dirty: 0 });
    expect(store.cell("task", "p", "title")).toMatchObject({ v: null, dirty: 0, h: stamp(T - 10, 0, DEVICE) });
    expect(store.cell("task", "p", "deleted_at")?.v).toBe(5);
    expect(local.every((l) => l === false)).toBe(true);
  });
});

describe("cells this device cannot hold", () => {
  /** `depth` arrays one inside the other: `[[…1…]]`. */
  const nested = (depth: number): unknown => {
    let value: unknown = 1;
    for (let i = 0; i < depth; i++) value = [value];
    return value;
  };

  it("skips and reports a pulled value nested too deep, and pulls on", async () => {
    const { service, engine, client, store } = await setup();
    const reports: string[] = [];
    engine.setUnsavableHandler((r) => reports.push(`${r.cells.map((c) => c.id).join()}: ${r.reason}`));
    service.write({ t: "task", id: "deep", f: "shape", v: nested(126), h: stamp(T - 3) });
    service.write({ t: "task", id: "edge", f: "shape", v: nested(64), h: stamp(T - 2) });
    service.write({ t: "task", id: "next", f: "title", v: "after it", h: stamp(T - 1) });
    service.pageSize = 2;
    await client.sync();
    expect(engine.get("task", "deep")).toBeUndefined();
    expect(store.cell("task", "deep", "shape")).toBeUndefined();
    expect(store.cell("task", "edge", "shape")?.v).toEqual(nested(64));
    expect(store.cell("task", "next", "title")?.v).toBe("after it");
    expect([engine.cursor, syncState(engine).status, engine.saveError]).toEqual([3, "idle", null]);
    expect(reports).toEqual(["deep: the value of task deep shape is nested deeper than 64 levels"]);
    // Several in one page are one report.
    service.pageSize = 1000;
    service.write({ t: "task", id: "x", f: "shape", v: nested(65), h: stamp(T - 1, 1) });
    service.write({ t: "task", id: "y", f: "shape", v: { deeper: nested(64) }, h: stamp(T - 1, 2) });
    await client.sync();
    expect(reports.at(-1)).toBe("x,y: their values are nested deeper than 64 levels");
    // Local writes go on being saved and synced.
    await engine.set("task", "mine", { title: "still saved" });
    await client.sync();
    expect(store.cell("task", "mine", "title")).toMatchObject({ v: "still saved", dirty: 0 });
    expect(service.get("task", "mine", "title")?.v).toBe("still saved");
  });

  it("sets aside a pulled cell the store refuses and pulls on", async () => {
    const { service, engine, client, store } = await setup();
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const put = store.putCells.bind(store);
    store.putCells = async (cells) => {
      if (cells.some((c) => c.v === "unstorable")) throw new Error("refused by the store");
      return put(cells);
    };
    service.write({ t: "task", id: "a", f: "title", v: "unstorable", h: stamp(T - 3) });
    service.write({ t: "task", id: "b", f: "title", v: "kept", h: stamp(T - 2) });
    await client.sync();
    expect(store.cell("task", "b", "title")?.v).toBe("kept");
    expect([engine.cursor, store.meta.get("cursor"), syncState(engine).status, engine.saveError]).toEqual([2, 2, "idle", null]);
  });

  it("drops cells a push was refused for with 400 and pushes the rest again", async () => {
    const { service, engine, client, store } = await setup();
    await client.sync();
    service.calls.length = 0;
    service.script.push((_call, { changes = [] }) => {
      const old = changes.find((c) => c.id === "old")!;
      for (const c of changes) if (c !== old) service.write(c);
      return new HttpError(400, "Bad Request", {
        error: "the value of task old title is nested deeper than 64 levels",
        refused: [{ t: "task", id: "old", f: "title", h: old.h }, { t: "task", id: "gone", f: "title", h: "x" }],
      });
    });
    const errors: (string | null)[] = [];
    subscribeSyncState(engine, () => errors.push(syncState(engine).lastError));
    await engine.setMany([
      { type: "task", id: "old", fields: { title: "from an older version" } },
      { type: "task", id: "fine", fields: { title: "fine" } },
    ]);
    await vi.waitFor(() => expect([syncState(engine).status, syncState(engine).running]).toEqual(["idle", null]));
    expect(service.calls).toEqual(["push:2", "push:1", "pull:0"]);
    expect(errors).toContain("server rejected a change: the value of task old title is nested deeper than 64 levels");
    expect(engine.pendingCount()).toBe(0);
    expect(store.cell("task", "old", "title")).toMatchObject({ v: "from an older version", dirty: 0 });
    expect(service.get("task", "fine", "title")?.v).toBe("fine");
    expect(service.get("task", "old", "title")).toBeUndefined();
  });

  it("fails the run on a 400 that names no pushed cell", async () => {
    const { service, engine, client } = await setup([cell("task", "a", "title", "A", stamp(T, 0, DEVICE), 1)]);
    changeSyncState(engine, { confirmed: true });
    service.script.push(() => new HttpError(400, "Bad Request", { error: "nope", refused: [{ t: "task", id: "z", f: "title", h: "x" }] }));
    await expect(client.sync()).rejects.toMatchObject({ status: 400 });
    expect(service.calls).toEqual(["push:1"]);
    expect(engine.pendingCount()).toBe(1);
  });
});

describe("pushing", () => {
  it("handles each kind of refusal of a cell that still carries the refused stamp", async () => {
    const { service, engine, client, store } = await setup();
    await client.sync();
    const refused: string[] = [];
    engine.onRefused = (t, id) => refused.push(`${t}/${id}`);
    await engine.set("task", "r", { deleted_at: null, title: "x" });
    await engine.set("task", "odd", { title: "bad" });
    await syncState(engine).running;
    // Both were pushed already; write them again to push them into the refusals.
    service.reject = (c) => (c.id === "r" ? "deleted forever" : c.id === "odd" ? "value too large" : null);
    // A pulled change notifies during the run, after the push was handled.
    service.write({ t: "task", id: "other", f: "title", v: "o", h: stamp(T + 1) });
    let seenError: string | null = null;
    engine.subscribe(() => {
      if (syncState(engine).lastError?.startsWith("server rejected")) seenError = syncState(engine).lastError;
    });
    await engine.setMany([
      { type: "task", id: "r", fields: { deleted_at: null, title: "again" } },
      { type: "task", id: "odd", fields: { title: "bad again" } },
    ]);
    await client.sync();
    expect(refused).toEqual(["task/r"]);
    expect(seenError).toBe("server rejected a change: value too large");
    expect(syncState(engine).lastError).toBeNull();
    // Refused cells are dropped from the queue and keep their local values.
    expect(engine.pendingCount()).toBe(0);
    expect(engine.cellOf("task", "odd", "title")).toMatchObject({ v: "bad again", dirty: 0 });
    expect(store.cell("task", "r", "title")).toMatchObject({ v: "again", dirty: 0 });
  });

  it("re-stamps a cell refused as too far in the future at most three times per run", async () => {
    const { service, engine, client, store } = await setup();
    await client.sync();
    service.reject = (c) => (c.id === "far" ? "clock too far in the future" : null);
    await engine.set("task", "far", { title: "Later" });
    await syncState(engine).running?.catch(() => undefined);
    service.calls.length = 0;
    const before = engine.cellOf("task", "far", "title")!.h;
    await client.sync();
    expect(service.calls.filter((c) => c.startsWith("push"))).toHaveLength(MAX_RESTAMPS + 1);
    const after = engine.cellOf("task", "far", "title")!;
    expect(after.h > before).toBe(true);
    // Kept, dirty, for a later run.
    expect(after).toMatchObject({ v: "Later", dirty: 1 });
    expect(store.cell("task", "far", "title")).toMatchObject({ h: after.h, dirty: 1 });
    expect(store.meta.get("clock")).toBe(engine.clock.last());

    service.reject = null;
    await client.sync();
    expect(engine.pendingCount()).toBe(0);
    expect(service.get("task", "far", "title")?.h).toBe(engine.cellOf("task", "far", "title")!.h);
  });

  it("moves to the service's new epoch on 409 epoch_mismatch and pushes everything in the same run", async () => {
    const { service, engine, client, store } = await setup([
      cell("task", "a", "title", "A", stamp(T - 10, 0, DEVICE)),
      cell("task", "b", "title", "B", stamp(T - 9, 0, DEVICE), 1),
    ], { account_id: "acc-1", epoch: "e1", cursor: 40 });
    service.epoch = "e2";
    await client.sync();
    expect(service.calls).toEqual([`pull:${PROBE_CURSOR}`, "push:1", "push:2", "pull:0"]);
    expect([engine.epoch, engine.restorePending, engine.cursor]).toEqual(["e2", "e2", 2]);
    expect([store.meta.get("epoch"), store.meta.get("restore_pending")]).toEqual(["e2", "e2"]);
    expect(store.calls).toContain("markAllDirty");
    expect(engine.pendingCount()).toBe(0);
  });

  it.each([
    { body: { error: "epoch_mismatch", account: "acc-2", epoch: "e2" }, quarantined: "acc-2" },
    { body: { error: "epoch_mismatch", epoch: "e2" }, quarantined: null },
  ])("quarantines on 409 epoch_mismatch naming $body.account", async ({ body, quarantined }) => {
    const { service, engine, client } = await setup([cell("task", "a", "title", "A", stamp(T, 0, DEVICE), 1)]);
    changeSyncState(engine, { confirmed: true });
    service.script.push(() => new HttpError(409, "Conflict", body));
    const error = await client.sync().catch((e: unknown) => e);
    expect(error).toBeInstanceOf(QuarantineError);
    expect((error as QuarantineError).serverAccount).toBe(quarantined);
    expect(syncState(engine).status).toBe("quarantined");
    // From now on every run rejects at once and sends nothing.
    service.calls.length = 0;
    await expect(client.sync()).rejects.toBe(error);
    expect(service.calls).toEqual([]);
  });

  it.each([
    { name: "an epoch that is not text", body: { error: "epoch_mismatch", account: "acc-1", epoch: 7 } },
    { name: "the epoch already held", body: { error: "epoch_mismatch", account: "acc-1", epoch: "e1" } },
  ])("fails the run on a 409 with $name instead of looping", async ({ body }) => {
    const { service, engine, client } = await setup([cell("task", "a", "title", "A", stamp(T, 0, DEVICE), 1)]);
    changeSyncState(engine, { confirmed: true });
    for (let i = 0; i < 5; i++) service.script.push(() => new HttpError(409, "Conflict", body));
    await expect(client.sync()).rejects.toMatchObject({ status: 409 });
    expect(syncState(engine).status).toBe("error");
    expect(service.calls).toEqual(["push:1"]);
  });
});

describe("holds", () => {
  it("fire a run when they end, and a successful push clears them", async () => {
    vi.useFakeTimers();
    const { service, engine, client, time } = await setup([cell("task", "a", "title", "A", stamp(T, 0, DEVICE), 1)]);
    changeSyncState(engine, { confirmed: true });
    service.script.push(() => new HttpError(429, "Too Many Requests", { retry_after: 12 }));
    await client.sync();
    expect(syncState(engine).hold).toEqual({ reason: "rate", until: T + 12_000 });
    expect(service.calls).toEqual(["push:1", "pull:0"]);
    time.advance(12_000);
    await vi.advanceTimersByTimeAsync(12_000);
    expect(service.calls).toEqual(["push:1", "pull:0", "push:1", "pull:0"]);
    expect(syncState(engine).hold).toBeNull();
    expect(engine.pendingCount()).toBe(0);
  });
});

describe("account", () => {
  it.each([
    { name: "no user reported", meta: {}, user: undefined, account: null, confirmed: false },
    { name: "the replica's own account", meta: { account_id: "u1" }, user: "u1", account: "u1", confirmed: true },
    { name: "a fresh replica", meta: {}, user: "u1", account: "u1", confirmed: true },
    { name: "a replica with an epoch", meta: { epoch: "e1" }, user: "u1", account: null, confirmed: false },
    { name: "another account", meta: { account_id: "u2" }, user: "u1", account: "u2", confirmed: false },
    { name: "no user and no account", meta: {}, user: null, account: null, confirmed: true },
  ])("setSession with $name", async ({ meta, user, account, confirmed }) => {
    const { engine, client, store } = await setup([], meta);
    const bound: string[] = [];
    engine.onBind = (a) => void bound.push(a);
    await client.setSession(user);
    expect([engine.account, syncState(engine).confirmed]).toEqual([account, confirmed]);
    if (account && !("account_id" in meta)) {
      expect(store.meta.get("account_id")).toBe(account);
      expect(bound).toEqual([account]);
    }
  });

  it("setSession binds nothing for a replica that already holds cells", async () => {
    const { engine, client } = await setup([cell("task", "a", "title", "A", stamp(T))], {});
    await client.setSession("u1");
    expect([engine.account, syncState(engine).confirmed]).toEqual([null, false]);
  });

  it("observeAccount quarantines for another account, syncs an unbound replica, and ignores the rest", async () => {
    const bound = await setup();
    const sync = vi.spyOn(bound.engine, "requestSync");
    bound.client.observeAccount("acc-1");
    bound.client.observeAccount(42);
    expect(sync).not.toHaveBeenCalled();
    bound.client.observeAccount("acc-9");
    expect(syncState(bound.engine).quarantine).toMatchObject({ serverAccount: "acc-9" });
    bound.client.observeAccount("acc-7");
    expect(syncState(bound.engine).quarantine).toMatchObject({ serverAccount: "acc-9" });

    const unbound = await setup([], {});
    const unboundSync = vi.spyOn(unbound.engine, "requestSync").mockImplementation(() => undefined);
    unbound.client.observeAccount("acc-1");
    expect(unboundSync).toHaveBeenCalledTimes(1);
  });

  it("quarantines when a reply names another account than the replica's", async () => {
    const { service, engine, client } = await setup();
    changeSyncState(engine, { confirmed: true });
    service.account = "acc-2";
    await expect(client.sync()).rejects.toBeInstanceOf(QuarantineError);
    expect(syncState(engine).quarantine).toMatchObject({ serverAccount: "acc-2" });
    expect(syncState(engine).confirmed).toBe(false);
  });

  it("the probe keeps a replica whose service names no account but the same epoch", async () => {
    const { service, engine, client } = await setup();
    service.account = null;
    await client.sync();
    expect([engine.account, syncState(engine).confirmed, syncState(engine).status]).toEqual(["acc-1", true, "idle"]);
  });
});

describe("verified", () => {
  it("needs no request within 60000 ms of a confirmation, and syncs after", async () => {
    const { service, client, time } = await setup();
    await client.sync();
    service.calls.length = 0;
    time.advance(59_999);
    await client.verified();
    expect(service.calls).toEqual([]);
    time.advance(1);
    await client.verified();
    expect(service.calls).toEqual(["pull:0"]);
  });

  it("fails with the run's error when unconfirmed and unreachable, and with the quarantine when quarantined", async () => {
    const { service, client } = await setup();
    service.script.push(() => new TypeError("fetch failed"));
    await expect(client.verified()).rejects.toThrow("fetch failed");
    const q = client.stopFor("acc-3");
    service.calls.length = 0;
    await expect(client.verified()).rejects.toBe(q);
    expect(service.calls).toEqual([]);
  });

  it("fails with “account not confirmed” when the run could not confirm", async () => {
    const { client, engine } = await setup();
    // A run that ends without error but never heard the account.
    vi.spyOn(engine, "sync").mockResolvedValue(undefined);
    await expect(client.verified()).rejects.toThrow("account not confirmed");
  });
});

describe("restoreHandled", () => {
  it("clears the pending restore only for the epoch given", async () => {
    const { engine, client, store } = await setup([], { account_id: "acc-1", epoch: "e2", restore_pending: "e2" });
    await client.restoreHandled("e1");
    expect(engine.restorePending).toBe("e2");
    await client.restoreHandled("e2");
    expect(engine.restorePending).toBeNull();
    expect(store.meta.get("restore_pending")).toBeNull();
  });
});
