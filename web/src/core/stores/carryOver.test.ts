import Dexie from "dexie";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { formatStamp } from "../data/clock";
import { KIND_TABLES } from "./schema";
import { BrowserStore } from "./browserStore";
import { BrowserDocStore } from "./browserDocStore";
import { carryOver, carryOverDatabases, carryOverOnce, markSynced, resetCarryOverOnce, RETIRE_AFTER } from "./carryOver";
import { deleteBoth, deleteDatabase, existingDatabases, openExisting } from "../storage/databases";
import { mapName, resetFormerNames, type DbKind } from "../storage/names";

const DAY = 86_400_000;
const AT = 1_733_000_000_000;
const h = (wall: number, device = "old") => formatStamp(wall, 0, device);
const cell = (id: string, f: string, v: unknown, hh: string, dirty: 0 | 1) => ({ t: "task", id, f, v, h: hh, dirty });

/** A database as an older release left it: the kind's tables, no migration table. */
async function formerDb(kind: DbKind, name: string, rows: Record<string, unknown[]>, extraTables: Record<string, string> = {}) {
  const db = new Dexie(name);
  db.version(1).stores({ ...KIND_TABLES[kind], ...extraTables });
  await db.open();
  for (const [table, values] of Object.entries(rows)) await db.table(table).bulkPut(values);
  db.close();
}

async function read(name: string, table: string): Promise<unknown[]> {
  const db = await openExisting(name);
  if (!db) throw new Error(`${name} missing`);
  try {
    return await new Promise((ok, fail) => {
      const r = db.transaction(table).objectStore(table).getAll();
      r.onsuccess = () => ok(r.result);
      r.onerror = () => fail(r.error);
    });
  } finally {
    db.close();
  }
}

const origin = async (name: string) => (await read(name, "migration")).find((r) => (r as { key: string }).key === "origin") as Record<string, unknown>;

async function setOrigin(name: string, changes: Record<string, unknown>) {
  const db = new Dexie(name);
  await db.open();
  const table = db.table("migration");
  await table.put({ ...(await table.get("origin")), ...changes });
  db.close();
}

beforeEach(async () => {
  for (const name of (await existingDatabases()) ?? []) await deleteDatabase(name);
  resetFormerNames();
  resetCarryOverOnce();
});
afterEach(() => vi.restoreAllMocks());

describe("copying a former database", () => {
  it("copies the cells of account A, records the copy and opens the new database", async () => {
    await formerDb("cells", "plosk@A", {
      cells: [cell("a", "title", "One", h(AT - 5), 0), cell("a", "done", true, h(AT - 4), 1)],
      meta: [{ key: "cursor", value: 17 }, { key: "epoch", value: "e1" }],
    });
    await carryOverDatabases(() => AT);
    expect(await read("hollyvane@A", "cells")).toHaveLength(2);
    expect(await origin("hollyvane@A")).toEqual({
      key: "origin",
      kind: "copied",
      from: "plosk@A",
      at: AT,
      counts: { cells: 2, meta: 2 },
      known: [],
    });
    expect(mapName("hollyvane@A")).toBe("hollyvane@A");
    const store = new BrowserStore(mapName("hollyvane@A"));
    expect(await store.getMeta("cursor")).toBe(17);
    store.close();
  });

  it("remembers copied note ids and pending file hashes", async () => {
    await formerDb("docs", "plosk-docs", { meta: [{ id: "n1", text: "", rev: 0, serverSv: null, dirty: false }], states: [{ id: "n1", state: new Uint8Array([0, 0]) }] });
    await formerDb("files", "plosk-files", { files: [{ hash: "h1", blob: new Blob(["x"]), size: 1, pending: 1 }, { hash: "h2", blob: new Blob(["y"]), size: 1, pending: 0 }] });
    await carryOverDatabases(() => AT);
    expect(await origin("hollyvane-docs")).toMatchObject({ kind: "copied", counts: { meta: 1, states: 1 }, known: ["n1"] });
    expect(await origin("hollyvane-files")).toMatchObject({ kind: "copied", counts: { files: 2 }, known: ["h1"] });
  });

  it("keeps using the former database when the copy fails, and copies on a later load", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await formerDb("cells", "plosk@A", { cells: [cell("a", "title", "One", h(AT), 1)] }, { mystery: "id" });
    await carryOverDatabases(() => AT);
    expect(warn).toHaveBeenCalledWith(
      "Hollyvane: couldn't move local data from plosk@A to hollyvane@A; using it where it is for now",
      new Error("plosk@A has tables this version doesn't know: mystery"),
    );
    expect(mapName("hollyvane@A")).toBe("plosk@A");
    expect(await read("plosk@A", "cells")).toHaveLength(1);

    // A later release knows the table's fate; here, the former database loses it.
    const db = new Dexie("plosk@A");
    db.version(2).stores({ mystery: null });
    await db.open();
    db.close();
    await carryOverDatabases(() => AT);
    expect(mapName("hollyvane@A")).toBe("hollyvane@A");
    expect(await origin("hollyvane@A")).toMatchObject({ kind: "copied" });
  });

  it("redoes a copy that stopped half-way", async () => {
    await formerDb("cells", "plosk", { cells: [cell("a", "x", 1, h(AT), 0), cell("b", "x", 2, h(AT), 0), cell("c", "x", 3, h(AT), 0)] });
    // A crash left the new database at "copying" with part of the cells.
    const partial = new Dexie("hollyvane");
    partial.version(1).stores(KIND_TABLES.cells);
    partial.version(2).stores({ migration: "key" });
    await partial.open();
    await partial.table("migration").put({ key: "origin", kind: "copying", at: AT - DAY });
    await partial.table("cells").put(cell("a", "x", 1, h(AT), 0));
    partial.close();

    expect(await carryOver("plosk", () => AT)).toBe("copied");
    expect(await read("hollyvane", "cells")).toHaveLength(3);
    expect(await origin("hollyvane")).toMatchObject({ kind: "copied", at: AT });
  });

  it("never replaces a current database that was not made by a copy", async () => {
    await formerDb("cells", "plosk", { cells: [cell("a", "x", "former", h(AT - 10), 0)] });
    await formerDb("cells", "hollyvane", { cells: [cell("a", "x", "mine", h(AT), 0)] });
    expect(await carryOver("plosk", () => AT)).toBe("caught-up");
    expect(await read("hollyvane", "cells")).toEqual([cell("a", "x", "mine", h(AT), 0)]);
  });

  it("skips former names that do not exist", async () => {
    expect(await carryOver("plosk@nobody")).toBe("absent");
    expect(await existingDatabases()).toEqual(new Set());
  });
});

describe("catching up after the copy", () => {
  async function copied(kind: DbKind, former: string, rows: Record<string, unknown[]>) {
    await formerDb(kind, former, rows);
    await carryOver(former, () => AT);
  }

  async function writeFormer(name: string, table: string, rows: unknown[]) {
    const db = new Dexie(name);
    await db.open();
    await db.table(table).bulkPut(rows);
    db.close();
  }

  it("takes unsynced former cells that are newer than the current ones", async () => {
    await copied("cells", "plosk@A", { cells: [cell("a", "newer", 0, h(AT - 10), 0), cell("a", "older", 0, h(AT - 10), 0)] });
    const current = new BrowserStore("hollyvane@A");
    await current.putCells([cell("a", "older", "current", h(AT + 50, "new"), 1)]);
    current.close();
    await writeFormer("plosk@A", "cells", [
      cell("a", "newer", "from old release", h(AT + 10), 1),
      cell("a", "older", "stale", h(AT + 5), 1),
      cell("b", "added", "after copy", h(AT + 1), 1),
      cell("c", "before", "before copy", h(AT - 1), 1),
      cell("d", "synced", "clean", h(AT + 9), 0),
    ]);
    expect(await carryOver("plosk@A", () => AT + DAY)).toBe("caught-up");
    const cells = (await read("hollyvane@A", "cells")) as ReturnType<typeof cell>[];
    const byKey = Object.fromEntries(cells.map((c) => [`${c.id}.${c.f}`, [c.v, c.dirty]]));
    expect(byKey).toEqual({
      "a.newer": ["from old release", 1],
      "a.older": ["current", 1],
      "b.added": ["after copy", 1],
    });
  });

  it("merges unsynced note bodies and leaves notes removed here removed", async () => {
    const base = new Y.Doc();
    base.getText("body").insert(0, "Hello");
    const baseState = Y.encodeStateAsUpdate(base);
    await copied("docs", "plosk-docs", {
      meta: [
        { id: "n1", text: "Hello", rev: 1, serverSv: null, dirty: false },
        { id: "gone", text: "bye", rev: 1, serverSv: null, dirty: false },
      ],
      states: [{ id: "n1", state: baseState }, { id: "gone", state: baseState }],
    });
    // Here: "gone" was removed. There: an older release kept editing.
    const current = new BrowserDocStore("hollyvane-docs");
    await current.delete("gone");
    current.close();
    const there = new Y.Doc();
    Y.applyUpdate(there, baseState);
    there.getText("body").insert(5, ", world");
    const fresh = new Y.Doc();
    fresh.getText("body").insert(0, "New note");
    await writeFormer("plosk-docs", "meta", [
      { id: "n1", text: "Hello, world", rev: 1, serverSv: null, dirty: true },
      { id: "gone", text: "bye!", rev: 1, serverSv: null, dirty: true },
      { id: "n2", text: "New note", rev: 0, serverSv: null, dirty: true },
    ]);
    await writeFormer("plosk-docs", "states", [
      { id: "n1", state: Y.encodeStateAsUpdate(there) },
      { id: "gone", state: baseState },
      { id: "n2", state: Y.encodeStateAsUpdate(fresh) },
    ]);
    expect(await carryOver("plosk-docs", () => AT + DAY)).toBe("caught-up");
    const metas = Object.fromEntries(((await read("hollyvane-docs", "meta")) as { id: string; text: string; dirty: boolean }[]).map((m) => [m.id, [m.text, m.dirty]]));
    expect(metas).toEqual({ n1: ["Hello, world", true], n2: ["New note", true] });
    // A second load has nothing more to merge.
    await setOrigin("hollyvane-docs", { synced: true });
    expect(await carryOver("plosk-docs", () => AT + RETIRE_AFTER)).toBe("retired");
  });

  it("takes waiting files and later outbox items the current database lacks", async () => {
    await copied("files", "plosk-files", { files: [{ hash: "h1", blob: new Blob(["x"]), size: 1, pending: 1 }] });
    await copied("outbox", "plosk-outbox@A", { items: [{ id: "i1", created: AT - 5 }] });
    const files = new Dexie("hollyvane-files");
    await files.open();
    await files.table("files").delete("h1"); // uploaded and dropped here
    files.close();
    await writeFormer("plosk-files", "files", [
      { hash: "h2", blob: new Blob(["y"]), size: 1, pending: 1 },
      { hash: "h3", blob: new Blob(["z"]), size: 1, pending: 0 },
    ]);
    await writeFormer("plosk-outbox@A", "items", [{ id: "i2", created: AT + 5 }, { id: "i0", created: AT - 1 }]);
    await carryOverDatabases(() => AT + DAY);
    expect(((await read("hollyvane-files", "files")) as { hash: string }[]).map((f) => f.hash)).toEqual(["h2"]);
    expect(((await read("hollyvane-outbox@A", "items")) as { id: string }[]).map((i) => i.id).sort()).toEqual(["i1", "i2"]);
  });

  it.each([
    ["synced, 14 days, nothing to take", true, RETIRE_AFTER, false, "retired"],
    ["not yet synced", false, RETIRE_AFTER, false, "caught-up"],
    ["one day short", true, RETIRE_AFTER - DAY, false, "caught-up"],
    ["something to take", true, RETIRE_AFTER, true, "caught-up"],
  ])("retires the former database: %s", async (_n, synced, age, dirty, outcome) => {
    await copied("cells", "plosk@R", { cells: [cell("a", "x", 1, h(AT - 1), 0)] });
    await setOrigin("hollyvane@R", { synced });
    if (dirty) await writeFormer("plosk@R", "cells", [cell("a", "y", 2, h(AT + 1), 1)]);
    expect(await carryOver("plosk@R", () => AT + age)).toBe(outcome);
    expect((await existingDatabases())!.has("plosk@R")).toBe(outcome !== "retired");
  });
});

describe("the pass", () => {
  it("runs once per page, all callers waiting for the same run", async () => {
    await formerDb("cells", "plosk", { cells: [cell("a", "x", 1, h(AT), 0)] });
    const first = carryOverOnce();
    expect(carryOverOnce()).toBe(first);
    await first;
    expect(await origin("hollyvane")).toMatchObject({ kind: "copied" });
  });

  it("tries the known former names when the browser cannot list its databases", async () => {
    await formerDb("cells", "plosk", { cells: [cell("a", "x", 1, h(AT), 0)] });
    vi.spyOn(indexedDB, "databases").mockImplementation(() => {
      throw new Error("unsupported");
    });
    await carryOverDatabases(() => AT);
    vi.restoreAllMocks();
    expect(await origin("hollyvane")).toMatchObject({ kind: "copied" });
    // Candidates that do not exist were not created.
    expect([...(await existingDatabases())!].sort()).toEqual(["hollyvane", "plosk"]);
  });

  it("falls back to the former names of every candidate when the lock cannot be had", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const failure = new Error("locks unavailable");
    vi.stubGlobal("navigator", { locks: { request: () => Promise.reject(failure) } });
    try {
      await carryOverOnce();
    } finally {
      vi.unstubAllGlobals();
    }
    expect(warn).toHaveBeenCalledWith("Hollyvane: local data migration failed", failure);
    expect([mapName("hollyvane"), mapName("hollyvane-docs"), mapName("hollyvane-files"), mapName("hollyvane-outbox")]).toEqual([
      "plosk",
      "plosk-docs",
      "plosk-files",
      "plosk-outbox",
    ]);
  });

  it("runs under the Web Lock when the browser has one", async () => {
    const names: string[] = [];
    vi.stubGlobal("navigator", { locks: { request: (name: string, run: () => Promise<void>) => (names.push(name), run()) } });
    try {
      await carryOverOnce();
    } finally {
      vi.unstubAllGlobals();
    }
    expect(names).toEqual(["hollyvane:storage-migration"]);
  });

  it("uses the former name of a database it cannot open", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    vi.spyOn(indexedDB, "databases").mockResolvedValue([{ name: "plosk", version: 1 }]);
    vi.spyOn(indexedDB, "open").mockImplementation(() => {
      throw new Error("storage is off");
    });
    await carryOverOnce();
    expect(warn).toHaveBeenCalledWith("Hollyvane: couldn't move local data from plosk to hollyvane; using it where it is for now", expect.any(Error));
    expect(mapName("hollyvane")).toBe("plosk");
  });
});

describe("synced marks", () => {
  it("marks complete databases and leaves unfinished or missing ones", async () => {
    await formerDb("cells", "plosk", { cells: [] });
    await carryOver("plosk", () => AT);
    const native = new BrowserStore("hollyvane@N");
    await native.getMeta("x");
    native.close();
    const copying = new Dexie("hollyvane@C");
    copying.version(1).stores(KIND_TABLES.cells);
    copying.version(2).stores({ migration: "key" });
    await copying.open();
    await copying.table("migration").put({ key: "origin", kind: "copying", at: AT });
    copying.close();
    await markSynced(["hollyvane", "hollyvane@N", "hollyvane@C", "hollyvane@missing"]);
    expect((await origin("hollyvane")).synced).toBe(true);
    expect((await origin("hollyvane@N")).synced).toBe(true);
    expect((await origin("hollyvane@C")).synced).toBeUndefined();
    expect((await existingDatabases())!.has("hollyvane@missing")).toBe(false);
  });
});

describe("deleting a database", () => {
  it("deletes the current and the former name together", async () => {
    await formerDb("cells", "plosk@D", { cells: [] });
    await formerDb("cells", "hollyvane@D", { cells: [] });
    await formerDb("cells", "hollyvane@other", { cells: [] });
    await deleteBoth("hollyvane@D");
    expect([...(await existingDatabases())!]).toEqual(["hollyvane@other"]);
  });

  it("gives up when another tab keeps it open", async () => {
    const db = await new Promise<IDBDatabase>((ok) => {
      const r = indexedDB.open("hollyvane@busy", 1);
      r.onsuccess = () => ok(r.result);
    });
    // This connection ignores the request to close, as a stuck tab would.
    db.onversionchange = null;
    await expect(deleteDatabase("hollyvane@busy", 50)).rejects.toThrow("hollyvane@busy is still open in another tab");
    db.close();
  });
});
