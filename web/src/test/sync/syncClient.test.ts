// The sync client against the real stand-in over HTTP: batches, in-flight
// edits, restores, quarantine, holds, re-stamping, purges and bad replies.
import { describe, expect, it, vi } from "vitest";
import { makeServiceApi } from "../../core/api/service";
import type { Cell } from "../../core/data/cell";
import type { CellStore } from "../../core/data/store";
import { parseStamp } from "../../core/data/clock";
import { BrowserStore } from "../../core/stores/browserStore";
import { QuarantineError } from "../../core/sync/quarantine";
import { useStandIn } from "./fixture";
import { engineCells, serviceRows, type TestEngine } from "./standIn";
import { syncState } from "../../core/sync/state";

const { service, engineFor } = useStandIn();

/** Writes while offline, so that nothing goes out before the test says so. */
async function offline<T>(e: TestEngine<CellStore>, write: () => Promise<T>): Promise<T> {
  e.faults.offline = true;
  try {
    return await write();
  } finally {
    await syncState(e.engine).running?.catch(() => undefined);
    e.faults.offline = false;
  }
}

const sync = (e: TestEngine<CellStore>) => e.client.sync();

describe("two devices", () => {
  it("converge after concurrent edits of one field and of different fields", async () => {
    const account = await service.account();
    const a = await engineFor(account);
    const b = await engineFor(account);
    await offline(a, () => a.engine.set("task", "t1", { title: "Buy milk", done: false }));
    await sync(a);
    await sync(b);
    expect(b.engine.get("task", "t1")?.fields).toEqual({ title: "Buy milk", done: false });

    await offline(a, () => a.engine.set("task", "t1", { title: "Buy oat milk", done: true }));
    await offline(b, () => b.engine.set("task", "t1", { title: "Buy almond milk", notes: "2 cartons" }));
    const newer = b.engine.get("task", "t1")!.clocks.title! > a.engine.get("task", "t1")!.clocks.title! ? b : a;
    const expectedTitle = newer.engine.get("task", "t1")!.fields.title;

    await sync(a);
    await sync(b);
    await sync(a);
    const fields = { title: expectedTitle, done: true, notes: "2 cartons" };
    expect(a.engine.get("task", "t1")?.fields).toEqual(fields);
    expect(b.engine.get("task", "t1")?.fields).toEqual(fields);
    expect(engineCells(a.engine)).toEqual(engineCells(b.engine));
    expect(engineCells(a.engine)).toEqual(serviceRows(await account.cells()));
    expect([a.engine.pendingCount(), b.engine.pendingCount()]).toEqual([0, 0]);
    // Both replicas hold the outcome clean, so a reload starts from it.
    expect(a.store.cell("task", "t1", "title")).toMatchObject({ v: expectedTitle, dirty: 0 });
    expect(b.store.cell("task", "t1", "notes")).toMatchObject({ v: "2 cartons", dirty: 0 });
  });
});

describe("pushing", () => {
  it("sends 2500 dirty cells as 1000, 1000 and 500 in one run", async () => {
    const account = await service.account();
    const a = await engineFor(account);
    const writes = Array.from({ length: 250 }, (_, r) => ({
      type: "task",
      id: `t${r}`,
      fields: Object.fromEntries(Array.from({ length: 10 }, (_, f) => [`f${f}`, r * 10 + f])),
    }));
    await offline(a, () => a.engine.setMany(writes));
    a.pushed.length = 0;
    await sync(a);
    expect(a.pushed).toEqual([1000, 1000, 500]);
    expect(a.engine.pendingCount()).toBe(0);
    expect(await account.cells()).toHaveLength(2500);
    expect([...a.store.cells.values()].filter((c) => c.dirty)).toHaveLength(0);
  });

  it("keeps a cell dirty that was edited while its push was on the way", async () => {
    const account = await service.account();
    const a = await engineFor(account);
    await sync(a);
    await offline(a, () => a.engine.set("note", "n1", { title: "Draft" }));
    await service.control("POST", "delay", { ms: 400, path: "/api/sync/push", count: 1 });
    a.pushed.length = 0;
    const run = sync(a);
    await vi.waitFor(() => expect(a.pushed).toHaveLength(1));
    // The network drops after the push left, so the run ends after its reply.
    a.faults.offline = true;
    const edit = a.engine.set("note", "n1", { title: "Draft two" });
    await expect(run).rejects.toThrow("fetch failed");
    await edit;
    expect(a.engine.cellOf("note", "n1", "title")).toMatchObject({ v: "Draft two", dirty: 1 });
    expect(a.store.cell("note", "n1", "title")).toMatchObject({ v: "Draft two", dirty: 1 });
    expect((await account.cells()).find((c) => c.f === "title")?.v).toBe("Draft");

    a.faults.offline = false;
    await sync(a);
    expect(a.engine.cellOf("note", "n1", "title")).toMatchObject({ v: "Draft two", dirty: 0 });
    expect((await account.cells()).find((c) => c.f === "title")?.v).toBe("Draft two");
  });
});

describe("a restore of the service", () => {
  it("re-pushes everything and pulls from 0, whether noticed by a pull or by a push", async () => {
    const account = await service.account();
    const a = await engineFor(account);
    const b = await engineFor(account);
    await offline(a, () => a.engine.setMany([1, 2, 3].map((n) => ({ type: "task", id: `a${n}`, fields: { title: `A${n}` } }))));
    await offline(b, () => b.engine.set("task", "b1", { title: "B1" }));
    await sync(a);
    await sync(b);
    await sync(a);
    const epoch0 = a.engine.epoch;
    expect(a.engine.cursor).toBeGreaterThan(0);

    const { epoch } = (await service.control("POST", "restore", { account: account.id, to: "empty" })) as { epoch: string };
    // a has nothing dirty: its pull meets the new epoch, then a fresh pass pushes all from 0.
    a.pushed.length = 0;
    await sync(a);
    expect(a.engine.epoch).toBe(epoch);
    expect(a.engine.epoch).not.toBe(epoch0);
    expect(a.engine.restorePending).toBe(epoch);
    expect(a.store.meta.get("restore_pending")).toBe(epoch);
    expect(a.pushed).toEqual([4]);
    expect(serviceRows(await account.cells())).toEqual(engineCells(a.engine));

    // b has a dirty cell: its push gets 409 "epoch_mismatch" and it pushes everything in the same run.
    await offline(b, () => b.engine.set("task", "b2", { title: "B2" }));
    b.pushed.length = 0;
    await sync(b);
    expect(b.pushed).toEqual([1, 5]);
    expect(b.engine.epoch).toBe(epoch);
    expect(b.engine.cursor).toBe(Math.max(...(await account.cells()).map((c) => c.seq)));
    await sync(a);
    expect(engineCells(a.engine)).toEqual(engineCells(b.engine));
    expect(engineCells(a.engine)).toEqual(serviceRows(await account.cells()));
  });
});

describe("quarantine", () => {
  it("follows a 409 that names another account: nothing more is sent, writes stay local", async () => {
    const account = await service.account();
    const a = await engineFor(account);
    await sync(a);
    await offline(a, () => a.engine.set("task", "t", { title: "Mine" }));
    await service.control("POST", "fail", {
      status: 409,
      body: { error: "epoch_mismatch", account: "someone-else", epoch: "e2" },
    });
    const run = sync(a);
    await expect(run).rejects.toBeInstanceOf(QuarantineError);
    await expect(run).rejects.toMatchObject({ serverAccount: "someone-else" });
    expect(syncState(a.engine).status).toBe("quarantined");
    expect(syncState(a.engine).lastError).toBe("This device’s data belongs to another Hollyvane account. Nothing was synced.");

    const sent = [a.pushed.length, a.pulled.length];
    await a.engine.set("task", "t", { title: "Still mine" });
    await expect(sync(a)).rejects.toBeInstanceOf(QuarantineError);
    expect([a.pushed.length, a.pulled.length]).toEqual(sent);
    expect(a.store.cell("task", "t", "title")).toMatchObject({ v: "Still mine", dirty: 1 });
    expect((await account.cells()).length).toBe(0);
  });

  it("binds a fresh replica to the service's account, and refuses a replica with data but no account", async () => {
    const account = await service.account();
    const fresh = await engineFor(account, { session: false });
    await sync(fresh);
    expect(fresh.engine.account).toBe(account.id);
    expect(fresh.store.meta.get("account_id")).toBe(account.id);

    const bound: string[] = [];
    const orphan = await engineFor(account, { session: false });
    orphan.engine.onBind = (id) => void bound.push(id);
    await offline(orphan, () => orphan.engine.set("task", "x", { title: "Made before any sign-in" }));
    await expect(sync(orphan)).rejects.toBeInstanceOf(QuarantineError);
    expect(orphan.engine.account).toBeNull();
    expect(bound).toEqual([]);
  });
});

describe("holds", () => {
  it("holds pushes after 429 for min(retry_after, 300) s and still pulls", async () => {
    const account = await service.account();
    let skew = 0;
    const a = await engineFor(account, { physical: () => Date.now() + skew });
    const b = await engineFor(account);
    await sync(a);
    await offline(b, () => b.engine.set("task", "from-b", { title: "B" }));
    await sync(b);
    await offline(a, () => a.engine.set("task", "from-a", { title: "A" }));
    await service.control("POST", "fail", { status: 429, retry_after: 5000 });
    const before = Date.now();
    await sync(a);
    expect(syncState(a.engine).hold?.reason).toBe("rate");
    expect(syncState(a.engine).hold!.until - before).toBeGreaterThanOrEqual(300_000);
    expect(syncState(a.engine).hold!.until - Date.now()).toBeLessThanOrEqual(300_000);
    expect(a.client.holdTimer).not.toBeNull();
    expect(a.engine.get("task", "from-b")?.fields.title).toBe("B");
    expect(a.engine.pendingCount()).toBe(1);

    // While held, passes skip the push.
    const sent = a.pushed.length;
    await sync(a);
    expect(a.pushed).toHaveLength(sent);
    // Once the hold is over, the push goes out and clears the hold.
    skew = 300_001;
    await sync(a);
    expect(syncState(a.engine).hold).toBeNull();
    expect(a.client.holdTimer).toBeNull();
    expect(a.engine.pendingCount()).toBe(0);
  });

  it("holds pushes for 600000 ms after 413 quota; a 429 on a pull fails the run", async () => {
    const account = await service.account();
    const a = await engineFor(account);
    await sync(a);
    await offline(a, () => a.engine.set("task", "t", { title: "A" }));
    await service.control("POST", "fail", { status: 413 });
    const before = Date.now();
    await sync(a);
    expect(syncState(a.engine).hold?.reason).toBe("quota");
    expect(syncState(a.engine).hold!.until - before).toBeGreaterThanOrEqual(600_000);
    expect(syncState(a.engine).status).toBe("idle");

    await service.control("POST", "fail", { status: 429, path: "/api/sync/pull" });
    await expect(sync(a)).rejects.toThrow();
    expect(syncState(a.engine).status).toBe("error");
  });
});

describe("clock too far in the future", () => {
  it("re-stamps the refused cell after the reply corrects the clock, and the service takes it", async () => {
    const account = await service.account();
    // This device's clock runs 700 s ahead of the service's.
    const a = await engineFor(account, { physical: () => Date.now() + 700_000 });
    await offline(a, () => a.engine.set("task", "t", { title: "Ahead" }));
    const first = a.engine.cellOf("task", "t", "title")!.h;
    // Bound at sign-in, so no probe corrects the clock first: the cell meets the service with its far stamp.
    expect(syncState(a.engine).confirmed).toBe(true);
    await sync(a);
    const cell = a.engine.cellOf("task", "t", "title")!;
    expect(cell.h).not.toBe(first);
    expect(cell.dirty).toBe(0);
    expect(Math.abs(parseStamp(cell.h).wall - Date.now())).toBeLessThan(60_000);
    const stored = (await account.cells()).find((c) => c.f === "title");
    expect(stored).toMatchObject({ v: "Ahead", h: cell.h });
    expect(a.store.cell("task", "t", "title")).toMatchObject({ h: cell.h, dirty: 0 });
    expect(a.store.meta.get("clock")).toBe(a.engine.clock.last());
  });

  it("keeps the re-stamped cell and every later edit in the browser's replica across a reload", async () => {
    const account = await service.account();
    const name = `hollyvane@far-future-${process.pid}-${Date.now()}`;
    const ahead = () => Date.now() + 700_000;
    const a = await engineFor(account, { store: new BrowserStore(name), physical: ahead });
    await offline(a, () => a.engine.set("task", "t", { title: "Ahead" }));
    const far = a.engine.cellOf("task", "t", "title")!.h;
    await sync(a);
    const restamped = a.engine.cellOf("task", "t", "title")!;
    expect(restamped.h < far).toBe(true);
    expect(await storedCell(a.store, "title")).toMatchObject({ v: "Ahead", h: restamped.h, dirty: 0 });

    // Later edits are stamped after the re-stamp, below the far stamp.
    await offline(a, () => a.engine.set("task", "t", { title: "Later" }));
    const later = a.engine.cellOf("task", "t", "title")!.h;
    expect(later < far).toBe(true);
    expect(await storedCell(a.store, "title")).toMatchObject({ v: "Later", h: later, dirty: 1 });
    await sync(a);
    expect(await storedCell(a.store, "title")).toMatchObject({ v: "Later", h: later, dirty: 0 });
    a.store.close();

    const reloaded = await engineFor(account, { store: new BrowserStore(name), physical: ahead, config: a.config });
    expect(reloaded.engine.get("task", "t")?.fields.title).toBe("Later");
    await sync(reloaded);
    expect(reloaded.engine.cellOf("task", "t", "title")).toMatchObject({ v: "Later", h: later, dirty: 0 });
    expect((await account.cells()).find((c) => c.f === "title")).toMatchObject({ v: "Later", h: later });
    reloaded.store.close();
  });
});

/** The cell of task "t" as IndexedDB holds it. */
async function storedCell(store: BrowserStore, f: string): Promise<Cell | undefined> {
  return (await store.allCells()).find((c) => c.t === "task" && c.id === "t" && c.f === f);
}

describe("purge", () => {
  it("scrubs a purged record on every device and refuses its restore", async () => {
    const account = await service.account();
    const a = await engineFor(account);
    const b = await engineFor(account);
    const id = await offline(a, () => a.engine.create("task", { title: "Secret plan", notes: "details" }));
    await offline(a, () => a.engine.remove("task", id));
    await sync(a);
    await sync(b);
    expect(b.engine.get("task", id)?.fields.title).toBe("Secret plan");

    const purged = await makeServiceApi(a.request).purgeTrash([{ type: "task", id }]);
    expect(purged).toContainEqual({ type: "task", id });

    // b restores before it has heard of the purge: the service refuses, b is told once.
    const refused: string[] = [];
    b.engine.onRefused = (type, rid) => void refused.push(`${type}/${rid}`);
    await offline(b, () => b.engine.restore("task", id));
    await sync(b);
    expect(refused).toEqual([`task/${id}`]);
    expect(b.engine.get("task", id)).toBeUndefined();
    expect(b.engine.isPurged("task", id)).toBe(true);
    for (const f of ["title", "notes"]) {
      expect(b.engine.cellOf("task", id, f)).toMatchObject({ v: null, dirty: 0 });
      expect(b.store.cell("task", id, f)).toMatchObject({ v: null, dirty: 0 });
    }
    expect(b.engine.cellOf("task", id, "deleted_at")?.v).not.toBeNull();
    await sync(a);
    expect(a.engine.get("task", id)).toBeUndefined();
    expect(a.store.cell("task", id, "title")).toMatchObject({ v: null, dirty: 0 });
  });
});

describe("replies that fail", () => {
  async function confirmed() {
    const account = await service.account();
    const a = await engineFor(account);
    await offline(a, () => a.engine.set("task", "seen", { title: "Seen" }));
    await sync(a);
    const { epoch } = (await service.control("GET", `account?account=${account.id}`)) as { epoch: string };
    return { a, account, epoch };
  }

  it.each([
    { name: "a pull that is not JSON", rule: { status: 200, path: "/api/sync/pull", raw: "<html>oops</html>" } },
    { name: "a cursor that is text", rule: { status: 200, path: "/api/sync/pull", body: { changes: [], cursor: "99", more: false } } },
    { name: "a negative cursor", rule: { status: 200, path: "/api/sync/pull", body: { changes: [], cursor: -1, more: false } } },
    { name: "a cursor that is not finite", rule: { status: 200, path: "/api/sync/pull", raw: '{"changes":[],"cursor":1e999,"more":false}' } },
    {
      name: "a change that is not a cell",
      rule: { status: 200, path: "/api/sync/pull", body: { changes: [{ t: "task", id: "evil", f: "title", v: "x" }], cursor: 999, more: false } },
    },
    { name: "changes that are not a list", rule: { status: 200, path: "/api/sync/pull", body: { changes: "all", cursor: 999, more: false } } },
    { name: "a push reply that is not JSON", rule: { status: 200, path: "/api/sync/push", raw: "ok" } },
    { name: "a push reply that is a list", rule: { status: 200, path: "/api/sync/push", body: [] } },
    { name: "a network failure before the reply", rule: { status: 200, path: "/api/sync/pull", drop: "before" } },
    { name: "a 503", rule: { status: 503, path: "/api/sync/pull" } },
  ])("$name: status offline, nothing applied, the cursor kept", async ({ rule }) => {
    const { a, account } = await confirmed();
    await offline(a, () => a.engine.set("task", "mine", { title: "Waiting" }));
    const cursor = a.engine.cursor;
    const cells = engineCells(a.engine);
    const body = "body" in rule && !Array.isArray(rule.body) ? { body: { account: account.id, ...rule.body } } : {};
    await service.control("POST", "fail", { ...rule, ...body });
    await expect(sync(a)).rejects.toThrow();
    expect(syncState(a.engine).status).toBe("offline");
    expect(a.engine.cursor).toBe(cursor);
    expect(a.store.meta.get("cursor")).toBe(cursor);
    expect(a.engine.get("task", "evil")).toBeUndefined();
    if (rule.path === "/api/sync/push") {
      expect(a.engine.cellOf("task", "mine", "title")?.dirty).toBe(1);
    } else {
      expect(engineCells(a.engine)).toEqual(cells);
    }
    // The next run recovers.
    await sync(a);
    expect(syncState(a.engine).status).toBe("idle");
    expect(a.engine.pendingCount()).toBe(0);
  });

  it("stops pulling when the cursor does not advance, even when the reply says more", async () => {
    const { a, account, epoch } = await confirmed();
    const cursor = a.engine.cursor;
    await service.control("POST", "fail", {
      status: 200,
      path: "/api/sync/pull",
      count: 50,
      body: { account: account.id, epoch, changes: [], cursor, more: true, server_now: Date.now() },
    });
    a.pulled.length = 0;
    await sync(a);
    expect(syncState(a.engine).status).toBe("idle");
    expect(a.pulled).toEqual([cursor]);
    expect(a.engine.cursor).toBe(cursor);
  });

  it("never moves the cursor backwards within one epoch", async () => {
    const { a, account, epoch } = await confirmed();
    const cursor = a.engine.cursor;
    expect(cursor).toBeGreaterThan(0);
    await service.control("POST", "fail", {
      status: 200,
      path: "/api/sync/pull",
      body: { account: account.id, epoch, changes: [], cursor: 0, more: false, server_now: Date.now() },
    });
    await sync(a);
    expect(a.engine.cursor).toBe(cursor);
    expect(a.store.meta.get("cursor")).toBe(cursor);
  });

  it.each([
    { status: 401, body: { error: "account_deleted" }, state: "unauthorized", lastError: "account_deleted" },
    { status: 401, body: undefined, state: "unauthorized", lastError: "unauthorized" },
    { status: 426, body: undefined, state: "error", lastError: "update_required" },
    { status: 500, body: { error: "boom" }, state: "error", lastError: "boom" },
    { status: 502, body: undefined, state: "offline", lastError: null },
  ])("a $status on push gives status $state", async ({ status, body, state, lastError }) => {
    const { a } = await confirmed();
    await offline(a, () => a.engine.set("task", "mine", { title: "Waiting" }));
    const errors: unknown[] = [];
    a.engine.onSyncError = (e) => {
      errors.push(e);
      throw new Error("a reporter that fails is ignored");
    };
    await service.control("POST", "fail", { status, ...(body ? { body } : {}) });
    await expect(sync(a)).rejects.toMatchObject({ status });
    expect(syncState(a.engine).status).toBe(state);
    if (lastError !== null) expect(syncState(a.engine).lastError).toBe(lastError);
    expect(errors).toHaveLength(1);
    expect(a.engine.cellOf("task", "mine", "title")?.dirty).toBe(1);
  });
});
