import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { formatStamp } from "../data/clock";
import type { Cell } from "../data/cell";
import { BrowserAttachmentStore } from "./browserAttachmentStore";
import { BrowserDocStore } from "./browserDocStore";
import { BrowserStore } from "./browserStore";
import { noteCellsAhead, openAttachmentStore, openCellStore, openDocStore, readCellsAhead, setDesktopStores } from "./open";
import { addFormerName, resetFormerNames } from "../storage/names";

let n = 0;
const fresh = (base: string) => `${base}@test-${++n}`;
const opened: { close(): void }[] = [];
function track<T extends { close(): void }>(store: T): T {
  opened.push(store);
  return store;
}
afterEach(() => {
  for (const s of opened.splice(0)) s.close();
  resetFormerNames();
  setDesktopStores(null);
});

const h = (wall: number, device = "d") => formatStamp(wall, 0, device);
const cell = (f: string, v: unknown, hh: string, dirty: 0 | 1): Cell => ({ t: "task", id: "a", f, v, h: hh, dirty });

describe("BrowserStore", () => {
  it("writes the origin record of a new database as native", async () => {
    const store = track(new BrowserStore(fresh("hollyvane")));
    await store.getMeta("x");
    expect(await store.db.table("migration").get("origin")).toMatchObject({ key: "origin", kind: "native", at: expect.any(Number) });
  });

  it("stores cells by key, dirty as given, in key order", async () => {
    const store = track(new BrowserStore(fresh("hollyvane")));
    await store.putCells([cell("b", 1, h(2), 1), cell("a", "x", h(1), 0), { ...cell("c", undefined, h(3), 1) }]);
    expect((await store.allCells()).map((c) => [c.f, c.v, c.dirty])).toEqual([
      ["a", "x", 0],
      ["b", 1, 1],
      ["c", null, 1],
    ]);
    expect(await store.db.table("cells").where("dirty").equals(1).count()).toBe(2);
    expect(await store.hasCells()).toBe(true);
    expect(await track(new BrowserStore(fresh("hollyvane"))).hasCells()).toBe(false);
  });

  it("never replaces a cell with an older stamp, also within one batch", async () => {
    const store = track(new BrowserStore(fresh("hollyvane")));
    await store.putCells([cell("title", "newer", h(20), 1)]);
    await store.putCells([cell("title", "older", h(10), 1), cell("notes", "n2", h(5), 1), cell("notes", "n1", h(4), 1)]);
    const all = await store.allCells();
    expect(all.map((c) => [c.f, c.v])).toEqual([
      ["notes", "n2"],
      ["title", "newer"],
    ]);
    // The same stamp is the same write: a clean copy of it clears the flag.
    await store.putCells([cell("title", "newer", h(20), 0)]);
    expect((await store.allCells()).find((c) => c.f === "title")?.dirty).toBe(0);
  });

  it("settles each cell against its own record's stored stamps, records read whole or cell by cell", async () => {
    const store = track(new BrowserStore(fresh("hollyvane")));
    const at = (t: string, id: string, f: string, v: unknown, wall: number): Cell => ({ t, id, f, v, h: h(wall), dirty: 1 });
    await store.putCells([at("task", "a", "title", "kept", 20), at("task", "ab", "title", "ab", 1), at("note", "a", "title", "note", 1)]);
    await store.putCells([
      at("task", "a", "title", "older", 10),
      at("task", "a", "done", true, 10),
      at("task", "ab", "title", "ab2", 10),
      at("task", "ab", "order", "m", 10),
      at("note", "a", "title", "note2", 10),
    ]);
    expect((await store.allCells()).map((c) => [c.t, c.id, c.f, c.v])).toEqual([
      ["note", "a", "title", "note2"],
      ["task", "a", "done", true],
      ["task", "a", "title", "kept"],
      ["task", "ab", "order", "m"],
      ["task", "ab", "title", "ab2"],
    ]);
    await store.markClean([
      { t: "task", id: "a", f: "title", h: h(10) },
      { t: "task", id: "a", f: "done", h: h(10) },
      { t: "task", id: "ab", f: "title", h: h(10) },
    ]);
    expect((await store.allCells()).filter((c) => c.dirty === 0).map((c) => [c.id, c.f])).toEqual([
      ["a", "done"],
      ["ab", "title"],
    ]);
  });

  it("settles saves larger than one burst of requests the same way", async () => {
    const store = track(new BrowserStore(fresh("hollyvane")));
    const ids = Array.from({ length: 1200 }, (_, i) => `r${String(i).padStart(4, "0")}`);
    const at = (id: string, f: string, v: unknown, wall: number): Cell => ({ t: "task", id, f, v, h: h(wall), dirty: 1 });
    await store.putCells(ids.map((id) => at(id, "title", "kept", 5)));
    await store.putCells(ids.flatMap((id) => [at(id, "title", "older", 3), at(id, "done", true, 6)]));
    const all = await store.allCells();
    expect(all).toHaveLength(2400);
    expect(all.filter((c) => c.f === "title").every((c) => c.v === "kept")).toBe(true);
    await store.markClean(ids.map((id) => ({ t: "task", id, f: "done", h: h(6) })));
    expect(await store.db.table("cells").where("dirty").equals(1).count()).toBe(1200);
  });

  it.each([
    { name: "in the first burst", at: 3 },
    { name: "in the burst sent with the first", at: 200 },
    { name: "in a middle burst", at: 400 },
    { name: "in the last burst", at: 1199 },
  ])("keeps nothing of a save one of whose cells cannot be stored: $name", async ({ at: bad }) => {
    const store = track(new BrowserStore(fresh("hollyvane")));
    await store.putCells([cell("title", "before", h(1), 1)]);
    const cells: Cell[] = Array.from({ length: 1200 }, (_, i) => ({
      t: "task",
      id: `r${String(i).padStart(4, "0")}`,
      f: "title",
      // A function cannot be stored: that put fails.
      v: i === bad ? () => undefined : `t${i}`,
      h: h(5),
      dirty: 1,
    }));
    await expect(store.putCells(cells)).rejects.toThrow();
    expect((await store.allCells()).map((c) => [c.id, c.v])).toEqual([["a", "before"]]);
    // The store takes the next save as usual.
    await store.putCells(cells.filter((_, i) => i !== bad));
    expect(await store.allCells()).toHaveLength(1200);
  });

  it.each([
    { name: "in the first burst", at: 3 },
    { name: "in the burst sent with the first", at: 200 },
    { name: "in a middle burst", at: 400 },
    { name: "in the last burst", at: 1199 },
  ])("keeps nothing of a save one of whose requests fails once sent: $name", async ({ at: bad }) => {
    const store = track(new BrowserStore(fresh("hollyvane")));
    const id = (i: number) => `r${String(i).padStart(4, "0")}`;
    await store.putCells([cell("title", "before", h(1), 1), { t: "task", id: id(bad), f: "title", v: "stored", h: h(1), dirty: 0 }]);
    const cells: Cell[] = Array.from({ length: 1200 }, (_, i) => ({ t: "task", id: id(i), f: "title", v: `t${i}`, h: h(5), dirty: 1 }));
    // Its request adds a row that is there already: the database refuses it after the request went out.
    const original = IDBObjectStore.prototype.put;
    const put = vi.spyOn(IDBObjectStore.prototype, "put").mockImplementation(function (this: IDBObjectStore, ...args: Parameters<IDBObjectStore["put"]>) {
      const row = args[0] as Cell;
      return row.id === id(bad) && row.f === "title" ? this.add(...args) : original.apply(this, args);
    });
    try {
      await expect(store.putCells(cells)).rejects.toThrow();
    } finally {
      put.mockRestore();
    }
    expect((await store.allCells()).map((c) => [c.id, c.v])).toEqual([
      ["a", "before"],
      [id(bad), "stored"],
    ]);
    await store.putCells(cells);
    expect(await store.allCells()).toHaveLength(1201);
  });

  it("settles many new records the same way, also with a stored record among their ids", async () => {
    const store = track(new BrowserStore(fresh("hollyvane")));
    const at = (id: string, f: string, v: unknown, wall: number): Cell => ({ t: "task", id, f, v, h: h(wall), dirty: 1 });
    const ids = (from: number) => Array.from({ length: 100 }, (_, i) => `n${String(from + i).padStart(4, "0")}`);
    // Another tab's newer write of one record inside the second batch's ids.
    await store.putCells([at("n0150", "title", "newer", 50), at("n0150", "done", true, 50), at("m", "title", "other", 1)]);
    for (const batch of [ids(0), ids(100)]) await store.putCells(batch.flatMap((id) => [at(id, "title", "imported", 10), at(id, "order", id, 10)]));
    const all = await store.allCells();
    expect(all).toHaveLength(2 + 1 + 200 * 2 - 1);
    expect(all.filter((c) => c.id === "n0150").map((c) => [c.f, c.v])).toEqual([
      ["done", true],
      ["order", "n0150"],
      ["title", "newer"],
    ]);
    expect(all.filter((c) => c.f === "title" && c.v === "imported")).toHaveLength(199);
  });

  it.each([
    { name: "the given-up stamp itself", stored: h(90), givenUp: h(90), kept: "re-stamped" },
    { name: "another tab's newer write", stored: h(95, "tab-b"), givenUp: h(90), kept: "stored" },
    { name: "a stamp given up for another field", stored: h(90), givenUp: null, kept: "stored" },
    { name: "an older stamp", stored: h(5), givenUp: h(90), kept: "re-stamped" },
  ])("lets a smaller stamp replace a stored cell only when it carries a given-up stamp: $name", async ({ stored, givenUp, kept }) => {
    const store = track(new BrowserStore(fresh("hollyvane")));
    await store.putCells([cell("title", "stored", stored, 1)]);
    const refused = givenUp ? [{ t: "task", id: "a", f: "title", h: givenUp }] : [{ t: "task", id: "a", f: "notes", h: stored }];
    await store.putCells([cell("title", "re-stamped", h(10), 1)], refused);
    const title = (await store.allCells()).find((c) => c.f === "title");
    expect(title?.v).toBe(kept);
    // The push of the refused stamp is then no longer what is stored.
    await store.markClean([{ t: "task", id: "a", f: "title", h: stored }]);
    expect((await store.allCells()).find((c) => c.f === "title")?.dirty).toBe(kept === "stored" ? 0 : 1);
  });

  it("marks clean only the cells that still carry the pushed stamp", async () => {
    const store = track(new BrowserStore(fresh("hollyvane")));
    await store.putCells([cell("a", 1, h(1), 1), cell("b", 1, h(2), 1)]);
    await store.markClean([
      { t: "task", id: "a", f: "a", h: h(1) },
      { t: "task", id: "a", f: "b", h: h(1) },
      { t: "task", id: "a", f: "missing", h: h(1) },
    ]);
    expect((await store.allCells()).map((c) => [c.f, c.dirty])).toEqual([
      ["a", 0],
      ["b", 1],
    ]);
    await store.markAllDirty();
    expect((await store.allCells()).every((c) => c.dirty === 1)).toBe(true);
  });

  it("keeps meta values and answers undefined for a key never set", async () => {
    const store = track(new BrowserStore(fresh("hollyvane")));
    expect(await store.getMeta("epoch")).toBeUndefined();
    await store.setMeta("epoch", null);
    expect(await store.getMeta("epoch")).toBeNull();
    await store.setMeta("clock", { nested: [1, 2] });
    expect(await store.getMeta("clock")).toEqual({ nested: [1, 2] });
  });

  it("never moves the stored cursor backwards within one epoch", async () => {
    const store = track(new BrowserStore(fresh("hollyvane")));
    await store.setMeta("epoch", "e1");
    await store.setMeta("cursor", 100);
    await store.setMeta("cursor", 50);
    expect(await store.getMeta("cursor")).toBe(100);
    await store.setMeta("cursor", 120);
    expect(await store.getMeta("cursor")).toBe(120);
    // A new epoch starts the feed over.
    await store.setMeta("epoch", "e2");
    await store.setMeta("cursor", 0);
    expect(await store.getMeta("cursor")).toBe(0);
    await store.setMeta("cursor", 30);
    await store.setMeta("epoch", "e2");
    await store.setMeta("cursor", 0);
    expect(await store.getMeta("cursor")).toBe(30);
  });
});

describe("BrowserDocStore", () => {
  it("keeps meta and state together", async () => {
    const docs = track(new BrowserDocStore(fresh("hollyvane-docs")));
    const meta = { id: "n1", text: "hi", rev: 2, serverSv: new Uint8Array([1]), dirty: true };
    await docs.put(meta, new Uint8Array([9, 9]));
    expect(await docs.list()).toEqual([meta]);
    expect(await docs.getState("n1")).toEqual(new Uint8Array([9, 9]));
    await docs.delete("n1");
    expect(await docs.list()).toEqual([]);
    expect(await docs.getState("n1")).toBeUndefined();
  });

  // Two tabs of one account share the database. A tab closed offline leaves
  // its unsynced keystrokes only in the stored state: another tab's save must
  // not overwrite them.
  it("merges a state another tab wrote, keeps its unsynced flag, and hands it back once", async () => {
    const name = fresh("hollyvane-docs");
    const tabA = track(new BrowserDocStore(name));
    const tabB = track(new BrowserDocStore(name));
    const text = (state: Uint8Array | undefined) => {
      const doc = new Y.Doc();
      if (state) Y.applyUpdate(doc, state);
      return doc.getText("body").toString();
    };
    const edit = (words: string) => {
      const doc = new Y.Doc();
      doc.getText("body").insert(0, words);
      return Y.encodeStateAsUpdate(doc);
    };
    const meta = (dirty: boolean) => ({ id: "n1", text: "", rev: 0, serverSv: null, dirty });

    const a = edit("from A ");
    expect(await tabA.put(meta(true), a)).toBeUndefined();
    const foreign = await tabB.put(meta(false), edit("from B"));
    expect(foreign).toEqual(a);
    const merged = text(await tabA.getState("n1"));
    expect(merged).toContain("from A ");
    expect(merged).toContain("from B");
    expect((await tabA.list())[0]?.dirty).toBe(true);

    // B's next save is its own again: nothing to merge or hand back.
    const again = await tabB.put(meta(false), await tabB.getState("n1").then((s) => s!));
    expect(again).toBeUndefined();

    // Several at once: each settled on its own, the other tab's state merged only where there is one.
    const other = { id: "n2", text: "", rev: 0, serverSv: null, dirty: false };
    const [mine, fresh2] = await tabA.putMany([
      { meta: meta(false), state: edit("A again") },
      { meta: other, state: edit("new note") },
    ]);
    expect(mine).toBeDefined();
    expect(fresh2).toBeUndefined();
    expect(text(await tabB.getState("n1"))).toContain("from B");
    expect(text(await tabB.getState("n2"))).toBe("new note");
    expect((await tabB.list()).map((m) => [m.id, m.dirty])).toEqual([
      ["n1", false],
      ["n2", false],
    ]);
  });
});

describe("BrowserDocStore saving many notes", () => {
  const edit = (words: string) => {
    const doc = new Y.Doc();
    doc.getText("body").insert(0, words);
    return Y.encodeStateAsUpdate(doc);
  };
  const text = (state: Uint8Array | undefined) => {
    const doc = new Y.Doc();
    if (state) Y.applyUpdate(doc, state);
    return doc.getText("body").toString();
  };
  const meta = (id: string, dirty = false) => ({ id, text: "", rev: 0, serverSv: null, dirty });

  it("keeps a large batch of new notes in its one transaction", async () => {
    const name = fresh("hollyvane-docs");
    const tab = track(new BrowserDocStore(name));
    const other = track(new BrowserDocStore(name));
    await tab.put(meta("seen"), edit("seen"));
    const ids = Array.from({ length: 300 }, (_, i) => `n${String(i).padStart(3, "0")}`);
    // Its own notes saved again, and new ones: none needs a read of its own.
    const all = ["seen", ...ids];
    const out = await tab.putMany(all.map((id) => ({ meta: meta(id), state: edit(`now ${id}`) })));
    expect(out.every((o) => o === undefined)).toBe(true);
    expect((await other.list()).map((m) => m.id).sort()).toEqual([...all].sort());
    expect(text(await other.getState("n299"))).toBe("now n299");
  });

  // Rows of an older version have a meta and a state without a writer, and no head.
  it("settles each note of a batch on its own: older versions' rows, another tab's, its own and none", async () => {
    const name = fresh("hollyvane-docs");
    const tab = track(new BrowserDocStore(name));
    const other = track(new BrowserDocStore(name));
    await tab.db.table("meta").bulkPut([meta("old-dirty", true), meta("old-clean"), meta("old-empty", true)]);
    await tab.db.table("states").bulkPut([
      { id: "old-dirty", state: edit("unsynced before ") },
      { id: "old-clean", state: edit("synced before ") },
      { id: "old-empty", state: new Uint8Array() },
    ]);
    await other.put(meta("other", true), edit("other tab "));
    await tab.put(meta("mine"), edit("mine before "));
    const ids = ["new", "old-dirty", "mine", "old-clean", "other", "old-empty", "new-too"];
    const out = await tab.putMany(ids.map((id) => ({ meta: meta(id), state: edit(`now ${id}`) })));
    expect(out.map((o) => (o === undefined ? null : text(o)))).toEqual([null, "unsynced before ", null, "synced before ", "other tab ", null, null]);
    const kept = new Map((await other.list()).map((m) => [m.id, m.dirty]));
    expect(ids.map((id) => kept.get(id))).toEqual([false, true, false, false, true, false, false]);
    for (const id of ids) {
      const body = text(await other.getState(id));
      expect(body).toContain(`now ${id}`);
      const before = out[ids.indexOf(id)];
      if (before !== undefined) expect(body).toContain(text(before));
    }
    expect(text(await other.getState("mine"))).not.toContain("mine before");
  });
});

describe("BrowserAttachmentStore", () => {
  const hash = "a".repeat(64);
  const blob = (...bytes: number[]) => new Blob([new Uint8Array(bytes)]);

  it("keeps the first bytes of a hash, and only ever marks it pending again", async () => {
    const files = track(new BrowserAttachmentStore(fresh("hollyvane-files")));
    await files.put(hash, blob(1, 2, 3), false);
    await files.put(hash, blob(7, 7), false);
    expect(await files.stat(hash)).toEqual({ hash, size: 3, pending: false });
    await files.put(hash, blob(7, 7), true);
    expect(await files.stat(hash)).toEqual({ hash, size: 3, pending: true });
    expect(new Uint8Array(await (await files.get(hash))!.arrayBuffer())).toEqual(new Uint8Array([1, 2, 3]));
    expect(await files.listPending()).toEqual([{ hash, size: 3, pending: true }]);
    await files.setPending(hash, false);
    expect(await files.listPending()).toEqual([]);
    expect((await files.all()).map((f) => [f.hash, f.pending])).toEqual([[hash, false]]);
  });

  it.each([
    [0, 2, [1, 2]],
    [1, 10, [2, 3]],
    [3, 5, []],
    [10, 5, []],
  ])("reads from %d at most %d bytes", async (offset, length, bytes) => {
    const files = track(new BrowserAttachmentStore(fresh("hollyvane-files")));
    await files.put(hash, blob(1, 2, 3), false);
    expect(await files.read(hash, offset, length)).toEqual(new Uint8Array(bytes));
  });

  it("answers nothing for an unknown hash", async () => {
    const files = track(new BrowserAttachmentStore(fresh("hollyvane-files")));
    expect(await files.read(hash, 0, 1)).toBeUndefined();
    expect(await files.stat(hash)).toBeUndefined();
    expect(await files.has(hash)).toBe(false);
    await files.setPending(hash, true);
    expect(await files.list()).toEqual([]);
  });
});

describe("store factories", () => {
  it("open a location's databases, under the former name while its copy failed", () => {
    const cells = track(openCellStore({ account: "A", dbs: "scoped" }) as BrowserStore);
    const docs = track(openDocStore({ account: "A", dbs: "legacy" }) as BrowserDocStore);
    addFormerName("hollyvane-files@A");
    const files = track(openAttachmentStore({ account: "A", dbs: "scoped" }) as BrowserAttachmentStore);
    expect([cells.db.name, docs.db.name, files.db.name]).toEqual(["hollyvane@A", "hollyvane-docs", "plosk-files@A"]);
  });

  it("return the desktop's stores once installed", () => {
    const desktop = { cells: () => ({ desktop: "cells" }), docs: () => ({ desktop: "docs" }), files: () => ({ desktop: "files" }) };
    setDesktopStores(desktop as never);
    expect(openCellStore({ account: null, dbs: "legacy" })).toEqual({ desktop: "cells" });
    expect(openAttachmentStore({ account: null, dbs: "legacy" })).toEqual({ desktop: "files" });
  });
});

describe("cells read ahead", () => {
  const location = (account: string, dbs: "scoped" | "legacy" = "scoped") => ({ account, dbs });
  const seeded = async (account: string, cells: Cell[]) => {
    const store = new BrowserStore(`hollyvane@${account}`);
    await store.putCells(cells);
    store.close();
  };

  it("go to one engine of the same databases, the first read answered by the read begun ahead", async () => {
    const account = fresh("ahead");
    await seeded(account, [cell("title", "Old", h(1), 0)]);
    const ahead = readCellsAhead(location(account))!;
    // Another account's engine, or the account-less one, takes nothing.
    expect(ahead.take(location(fresh("other")))).toBeNull();
    expect(ahead.take(location(account, "legacy"))).toBeNull();
    const store = track(ahead.take(location(account)) as BrowserStore);
    expect(store.db.name).toBe(`hollyvane@${account}`);
    expect(ahead.take(location(account))).toBeNull();
    // Dropping after the take leaves the engine's store open.
    ahead.drop();
    expect((await store.allCells()).map((c) => c.v)).toEqual(["Old"]);
    // Later reads read afresh.
    await store.putCells([cell("title", "New", h(2), 1)]);
    expect((await store.allCells()).map((c) => c.v)).toEqual(["New"]);
  });

  it("are closed and given to nobody once dropped", async () => {
    const account = fresh("dropped");
    await seeded(account, [cell("title", "Mine", h(1), 0)]);
    const ahead = readCellsAhead(location(account))!;
    ahead.drop();
    expect(ahead.take(location(account))).toBeNull();
    // Deleting the database (a deleted account's) goes through.
    await new Promise<void>((done, fail) => {
      const r = indexedDB.deleteDatabase(`hollyvane@${account}`);
      r.onsuccess = () => done();
      r.onerror = () => fail(r.error);
      r.onblocked = () => fail(new Error("blocked"));
    });
  });

  it("are not read on the desktop, whose shell keeps the store", () => {
    setDesktopStores({ cells: () => ({}), docs: () => ({}), files: () => ({}) } as never);
    expect(readCellsAhead(location("A"))).toBeNull();
  });

  describe("begun by the page's early script", () => {
    const script = readFileSync(join(import.meta.dirname, "../../../public/cells-ahead.js"), "utf8");
    const scope = globalThis as { hollyvaneCellsAhead?: unknown };
    afterEach(() => {
      delete scope.hollyvaneCellsAhead;
      vi.unstubAllGlobals();
    });
    /** A local storage of the page's own, for the app's side of the note. */
    const pageStorage = () => {
      const keys = new Map<string, string>();
      const storage = { getItem: (k: string) => keys.get(k) ?? null, setItem: (k: string, v: string) => void keys.set(k, v) };
      vi.stubGlobal("localStorage", storage);
      return storage;
    };

    /** Runs the early script over a local storage holding `keys`, as a page's first script would. */
    const runEarly = (keys: Record<string, string>) => {
      const storage = { getItem: (key: string) => keys[key] ?? null };
      const window = {} as { hollyvaneCellsAhead?: unknown };
      new Function("window", "localStorage", script)(window, storage);
      scope.hollyvaneCellsAhead = window.hollyvaneCellsAhead;
      return window.hollyvaneCellsAhead as { name: string; read: Promise<{ version: number; rows: Cell[] } | null> } | undefined;
    };
    const hintFor = (account: string, name = `hollyvane@${account}`) => ({
      "hollyvane.cellsAhead": JSON.stringify({ account, name }),
      "hollyvane.lastAccount": account,
    });
    const names = async () => (await indexedDB.databases()).map((d) => d.name);

    it("reads the database the last start noted, and the engine's first read is answered by it", async () => {
      const account = fresh("early");
      await seeded(account, [cell("title", "Early", h(1), 0)]);
      const early = runEarly(hintFor(account))!;
      const read = (await early.read)!;
      expect(read.rows.map((c) => c.v)).toEqual(["Early"]);
      // A write after the early read: the store's first read is the early one, its next a fresh one.
      await seeded(account, [cell("title", "Later", h(2), 0)]);
      const store = track(readCellsAhead(location(account))!.take(location(account)) as BrowserStore);
      expect(scope.hollyvaneCellsAhead).toBeUndefined();
      expect((await store.allCells()).map((c) => c.v)).toEqual(["Early"]);
      expect((await store.allCells()).map((c) => c.v)).toEqual(["Later"]);
    });

    it.each([
      { name: "another account was last", keys: (a: string) => ({ ...hintFor(a), "hollyvane.lastAccount": "someone-else" }) },
      { name: "no account is last", keys: (a: string) => ({ "hollyvane.cellsAhead": hintFor(a)["hollyvane.cellsAhead"] }) },
      { name: "no start was noted", keys: (a: string) => ({ "hollyvane.lastAccount": a }) },
      { name: "the note is not JSON", keys: (a: string) => ({ ...hintFor(a), "hollyvane.cellsAhead": "{" }) },
      { name: "the note names no database", keys: (a: string) => ({ ...hintFor(a), "hollyvane.cellsAhead": JSON.stringify({ account: a }) }) },
    ])("reads nothing when $name", async ({ keys }) => {
      const account = fresh("none");
      await seeded(account, [cell("title", "Mine", h(1), 0)]);
      expect(runEarly(keys(account))).toBeUndefined();
    });

    it("never creates a database the note names but that is gone, nor holds up its deletion", async () => {
      const account = fresh("gone");
      const early = runEarly(hintFor(account))!;
      expect(await early.read).toBeNull();
      expect(await names()).not.toContain(`hollyvane@${account}`);

      const kept = fresh("deleted");
      await seeded(kept, [cell("title", "Mine", h(1), 0)]);
      const reading = runEarly(hintFor(kept))!;
      await new Promise<void>((done, fail) => {
        const r = indexedDB.deleteDatabase(`hollyvane@${kept}`);
        r.onsuccess = () => done();
        r.onerror = () => fail(r.error);
        r.onblocked = () => fail(new Error("blocked"));
      });
      await reading.read;
    });

    /** An early read as the script leaves it, of rows that are not in the database. */
    const planted = (name: string, version: unknown, rows: unknown = [cell("title", "Planted", h(9), 0)]) => {
      scope.hollyvaneCellsAhead = { name, read: Promise.resolve({ version, rows }) };
    };
    const realVersion = async (account: string) => {
      const probe = new BrowserStore(`hollyvane@${account}`);
      await probe.db.open();
      const version = probe.db.backendDB().version;
      probe.close();
      return version;
    };

    it.each([
      { name: "of the same database and version: taken", early: (a: string, v: number) => planted(`hollyvane@${a}`, v), want: "Planted" },
      { name: "of an older version: read afresh", early: (a: string, v: number) => planted(`hollyvane@${a}`, v - 1), want: "Stored" },
      { name: "of another database: read afresh", early: (_: string, v: number) => planted(`hollyvane@${fresh("x")}`, v), want: "Stored" },
      { name: "that failed: read afresh", early: (a: string) => (scope.hollyvaneCellsAhead = { name: `hollyvane@${a}`, read: Promise.reject(new Error("x")) }), want: "Stored" },
      { name: "that read nothing: read afresh", early: (a: string) => (scope.hollyvaneCellsAhead = { name: `hollyvane@${a}`, read: Promise.resolve(null) }), want: "Stored" },
      { name: "with rows not a list: read afresh", early: (a: string, v: number) => planted(`hollyvane@${a}`, v, { 0: "x" }), want: "Stored" },
      { name: "with no version: read afresh", early: (a: string) => planted(`hollyvane@${a}`, "1"), want: "Stored" },
      { name: "not a read at all: read afresh", early: (a: string) => (scope.hollyvaneCellsAhead = { name: `hollyvane@${a}`, read: "rows" }), want: "Stored" },
    ])("an early read $name", async ({ early, want }) => {
      const account = fresh("planted");
      await seeded(account, [cell("title", "Stored", h(1), 0)]);
      early(account, await realVersion(account));
      const store = track(readCellsAhead(location(account))!.take(location(account)) as BrowserStore);
      expect(scope.hollyvaneCellsAhead).toBeUndefined();
      expect((await store.allCells()).map((c) => c.v)).toEqual([want]);
    });

    it("is let go once an engine opened, and the opened location is noted for the next start", () => {
      const localStorage = pageStorage();
      const account = fresh("noted");
      planted(`hollyvane@${fresh("other")}`, 20);
      noteCellsAhead(location(account));
      expect(scope.hollyvaneCellsAhead).toBeUndefined();
      expect(JSON.parse(localStorage.getItem("hollyvane.cellsAhead")!)).toEqual({ account, name: `hollyvane@${account}` });
      noteCellsAhead(location(account, "legacy"));
      expect(JSON.parse(localStorage.getItem("hollyvane.cellsAhead")!)).toEqual({ account, name: "hollyvane" });
    });

    it("is neither taken nor noted on the desktop", () => {
      const localStorage = pageStorage();
      setDesktopStores({ cells: () => ({}), docs: () => ({}), files: () => ({}) } as never);
      planted("hollyvane@A", 20);
      expect(readCellsAhead(location("A"))).toBeNull();
      expect(scope.hollyvaneCellsAhead).toBeUndefined();
      noteCellsAhead(location("A"));
      expect(localStorage.getItem("hollyvane.cellsAhead")).toBeNull();
    });
  });
});
