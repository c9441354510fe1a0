// Note bodies: saving at once, the debounced exchange, passes, slots,
// revisions, forgetting, restores and unloading.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { RecordEngine, offlineTransport } from "../data/engine";
import { DEVICE, MemoryStore } from "../data/testSupport";
import type { DocMeta } from "../data/store";
import { BODY_TEXT, DocSync, type DocTransport } from "./docSync";
import { FakeBodyService, MemoryDocStore } from "./testing";
import { watchNoteRecords } from "./watch";

let service: FakeBodyService;
let store: MemoryDocStore;

beforeEach(() => {
  vi.useFakeTimers();
  service = new FakeBodyService();
  store = new MemoryDocStore();
});

afterEach(() => {
  vi.useRealTimers();
});

async function open(transport: DocTransport = service.transport, docs = store): Promise<DocSync> {
  return DocSync.open(docs, transport);
}

function type(doc: Y.Doc, text: string): void {
  const body = doc.getText(BODY_TEXT);
  body.insert(body.length, text);
}

/** Lets every pending promise chain run without moving the clock. */
const settle = () => vi.advanceTimersByTimeAsync(0);

describe("which bodies are on this device", () => {
  it("counts stored, fetched and made bodies, not one whose first fetch failed", async () => {
    const failing: DocTransport = { syncDoc: () => Promise.reject(new TypeError("offline")) };
    const bodies = await open(failing);
    bodies.made("made");
    await bodies.prefetch(["away"]);
    await settle();
    expect([bodies.hasCopy("made"), bodies.hasCopy("away"), bodies.hasCopy("unknown")]).toEqual([true, false, false]);
    const fetched = await open();
    await fetched.prefetch(["n1"]);
    await settle();
    expect(fetched.hasCopy("n1")).toBe(true);
  });
});

describe("notes made on this page", () => {
  it("fetch and read nothing before their first text, which is saved and sent as usual", async () => {
    const bodies = await open();
    bodies.made("new");
    await bodies.prefetch(["new"]);
    expect(bodies.text("new")).toBe("");
    await bodies.append("new", "first words");
    await vi.advanceTimersByTimeAsync(1000);
    expect(store.calls.filter((c) => c.startsWith("getState"))).toEqual([]);
    expect(service.requests.length).toBe(1);
    expect(service.text("new")).toBe("first words");
    expect(store.storedText("new")).toBe("first words");
    // Known notes are left as they are.
    await bodies.append("known", "x");
    bodies.made("known");
    await vi.advanceTimersByTimeAsync(1000);
    expect(bodies.text("known")).toBe("x");
  });
});

describe("saving many notes", () => {
  it("writes the saves asked for during a write together, each getting its own answer", async () => {
    class BatchStore extends MemoryDocStore {
      readonly batches: string[][] = [];
      async putMany(docs: readonly { meta: DocMeta; state: Uint8Array }[]): Promise<void[]> {
        this.batches.push(docs.map((d) => d.meta.id));
        await new Promise((ok) => setTimeout(ok, 10));
        const out: void[] = [];
        for (const d of docs) out.push(await this.put(d.meta, d.state));
        return out;
      }
    }
    const batching = new BatchStore();
    const bodies = await open(service.transport, batching);
    const ids = Array.from({ length: 30 }, (_, i) => `n${i}`);
    for (const id of ids) bodies.made(id);
    const appends = Promise.all(ids.map((id) => bodies.append(id, `text of ${id}`)));
    await vi.advanceTimersByTimeAsync(100);
    await appends;
    expect(batching.batches.map((b) => b.length)).toEqual([1, 29]);
    for (const id of ids) expect(batching.storedText(id)).toBe(`text of ${id}`);

    batching.fail = new Error("disk full");
    const failed = bodies.append("n0", "!");
    const caught = expect(failed).rejects.toThrow("disk full");
    await vi.advanceTimersByTimeAsync(100);
    await caught;
    expect(bodies.saveError).toBe("disk full");
  });
});

describe("editing", () => {
  it("saves every keystroke, collapses saves while one runs, and syncs once 500 ms after the first keystroke", async () => {
    // A store whose writes take 100 ms, so saves overlap the typing.
    const slow = new MemoryDocStore();
    const put = slow.put.bind(slow);
    let puts = 0;
    slow.put = async (meta, state) => {
      puts++;
      await new Promise((ok) => setTimeout(ok, 100));
      return put(meta, state);
    };
    const bodies = await open(service.transport, slow);
    const doc = await bodies.doc("n1");
    await vi.advanceTimersByTimeAsync(1000); // the first fetch of the opened note
    const before = service.requests.length;
    puts = 0;
    for (let i = 0; i < 10; i++) {
      type(doc, String(i));
      await vi.advanceTimersByTimeAsync(30);
    }
    expect(puts).toBeLessThan(10);
    await vi.advanceTimersByTimeAsync(499 - 300);
    expect(service.requests.length).toBe(before);
    await vi.advanceTimersByTimeAsync(2);
    expect(service.requests.length).toBe(before + 1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(service.requests.length).toBe(before + 1);
    expect(service.text("n1")).toBe("0123456789");
    expect(slow.storedText("n1")).toBe("0123456789");
    expect(bodies.pendingCount()).toBe(0);
  });

  it("with a settling moment, saves and announces the keystrokes before it together, after it", async () => {
    const moments: (() => void)[] = [];
    const bodies = await DocSync.open(store, service.transport, { settleLocal: (run) => void moments.push(run) });
    const heard: boolean[] = [];
    bodies.subscribe((local) => heard.push(local));
    const doc = await bodies.doc("n1");
    await vi.advanceTimersByTimeAsync(1000);
    heard.length = 0;
    const puts = () => store.calls.filter((c) => c === "put:n1").length;
    const before = puts();

    type(doc, "a");
    type(doc, "b");
    await settle();
    // Nothing is encoded, stored or announced in the keystrokes' own task.
    expect([moments.length, puts() - before, heard]).toEqual([1, 0, []]);
    moments.shift()!();
    await settle();
    expect([puts() - before, heard, store.storedText("n1")]).toEqual([1, [true], "ab"]);

    // Asking whether it is saved does not wait for the moment.
    type(doc, "c");
    await bodies.whenSaved("n1");
    expect(store.storedText("n1")).toBe("abc");
    moments.shift()!();
    await settle();
    expect([puts() - before, heard]).toEqual([2, [true, true]]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(service.text("n1")).toBe("abc");
  });

  it("writes an appended text once when the settling moment comes while its save runs", async () => {
    const moments: (() => void)[] = [];
    class SlowStore extends MemoryDocStore {
      async putMany(docs: readonly { meta: DocMeta; state: Uint8Array }[]): Promise<void[]> {
        await new Promise((ok) => setTimeout(ok, 50));
        const out: void[] = [];
        for (const d of docs) out.push(await this.put(d.meta, d.state));
        return out;
      }
    }
    const slow = new SlowStore();
    const bodies = await DocSync.open(slow, service.transport, { settleLocal: (run) => void moments.push(run) });
    const heard: boolean[] = [];
    bodies.subscribe((local) => heard.push(local));
    bodies.made("n1");
    const appended = bodies.append("n1", "imported text");
    await settle();
    moments.shift()!();
    await vi.advanceTimersByTimeAsync(100);
    await appended;
    expect([slow.calls.filter((c) => c === "put:n1").length, heard, slow.storedText("n1")]).toEqual([1, [true], "imported text"]);

    // An edit after the save began is still saved, in one more write.
    const doc = await bodies.doc("n1");
    type(doc, "!");
    await settle();
    moments.shift()!();
    type(doc, "?");
    await settle();
    moments.shift()!();
    await vi.advanceTimersByTimeAsync(200);
    await bodies.whenSaved("n1");
    expect(slow.storedText("n1")).toBe("imported text!?");
  });

  it("keeps the text of each note known without loading it, and appends after the last character", async () => {
    service.edit("n1", (t) => t.insert(0, "Groceries"));
    const bodies = await open();
    await bodies.prefetch(["n1", "n1"]);
    expect(service.requests.map((r) => r.id)).toEqual(["n1"]);
    expect(bodies.text("n1")).toBe("Groceries");
    expect(bodies.isLoaded("n1")).toBe(false);
    await bodies.append("n1", "\n- milk");
    expect(store.storedText("n1")).toBe("Groceries\n- milk");
    await bodies.append("n1", "");
    expect(bodies.knownIds()).toEqual(["n1"]);
    await vi.advanceTimersByTimeAsync(500);
    expect(service.text("n1")).toBe("Groceries\n- milk");

    const reopened = await open();
    expect(reopened.text("n1")).toBe("Groceries\n- milk");
    expect(reopened.isLoaded("n1")).toBe(false);
  });
});

describe("passes", () => {
  it("an edit made while the exchange is on the wire stays dirty and goes in a further pass", async () => {
    const bodies = await open();
    const doc = await bodies.doc("n1");
    await settle();
    type(doc, "a");
    service.hold();
    await vi.advanceTimersByTimeAsync(500);
    expect(service.requests).toHaveLength(2);
    type(doc, "b");
    service.release();
    await settle();
    expect(bodies.pendingCount()).toBe(1);
    expect(service.text("n1")).toBe("a");
    await vi.advanceTimersByTimeAsync(500);
    expect(service.requests).toHaveLength(3);
    expect(service.requests[2]!.updateBytes).toBeGreaterThan(0);
    expect(service.text("n1")).toBe("ab");
    expect(bodies.pendingCount()).toBe(0);
  });

  it("requests during a pass make exactly one more pass", async () => {
    const bodies = await open();
    await bodies.append("n1", "x");
    service.hold();
    const first = bodies.sync("n1");
    await settle();
    const more = [bodies.sync("n1"), bodies.sync("n1"), bodies.sync("n1")];
    service.release();
    await Promise.all([first, ...more]);
    expect(service.requests).toHaveLength(2);
    expect(service.requests[1]!.updateBytes).toBe(0);
  });

  it.each([
    { dropped: 1, passes: 2, dirty: 0 },
    { dropped: 5, passes: 2, dirty: 1 },
  ])("a reply that leaves the local side ahead brings exactly one more pass (service drops $dropped update(s))", async ({ dropped, passes, dirty }) => {
    let drops = dropped;
    const lossy: DocTransport = {
      syncDoc: (id, request) =>
        service.transport.syncDoc(id, drops-- > 0 ? { ...request, update: new Uint8Array(0) } : request),
    };
    const bodies = await open(lossy);
    await bodies.append("n1", "hello");
    await bodies.sync("n1");
    expect(service.requests).toHaveLength(passes);
    expect(bodies.pendingCount()).toBe(dirty);
  });

  it("a failed exchange leaves the body dirty for the next trigger; a waiting request starts afresh", async () => {
    const bodies = await open();
    await bodies.append("n1", "kept");
    service.failures.push(new TypeError("fetch failed"));
    await expect(bodies.sync("n1")).rejects.toThrow("fetch failed");
    expect(bodies.pendingCount()).toBe(1);
    expect(bodies.lastError).toBe("fetch failed");
    await bodies.syncAll();
    expect(service.text("n1")).toBe("kept");
    expect(bodies.pendingCount()).toBe(0);
    expect(bodies.lastError).toBeNull();

    service.failures.push(new TypeError("fetch failed"));
    await bodies.append("n1", "!");
    const running = bodies.sync("n1");
    const follower = bodies.sync("n1");
    await expect(running).rejects.toThrow();
    await follower;
    expect(service.text("n1")).toBe("kept!");
  });
});

describe("slots", () => {
  it("runs at most four exchanges at once", async () => {
    const bodies = await open();
    for (let i = 0; i < 10; i++) await bodies.append(`n${i}`, `body ${i}`);
    await bodies.syncAll();
    expect(service.maxInFlight).toBe(4);
    for (let i = 0; i < 10; i++) expect(service.text(`n${i}`)).toBe(`body ${i}`);
  });

  it("serves notes open in an editor before the other waiting ones", async () => {
    const bodies = await open();
    const order: string[] = [];
    service.onRequest = (id) => order.push(id);
    service.hold();
    const ids = Array.from({ length: 10 }, (_, i) => `n${i}`);
    const fetching = bodies.prefetch(ids);
    await settle();
    expect(order).toEqual(["n0", "n1", "n2", "n3"]);
    void bodies.doc("late"); // a note nobody met yet, opened in an editor
    void bodies.doc("n8"); // a note already waiting
    service.release();
    await fetching;
    await settle();
    expect(order.slice(4, 6)).toEqual(["n8", "late"]);
    expect(order.slice(6)).toEqual(["n4", "n5", "n6", "n7", "n9"]);
  });
});

describe("revisions, forgetting and restores", () => {
  it("fetches an announced revision once and ignores older ones", async () => {
    const bodies = await open();
    await bodies.prefetch(["n1"]);
    const rev = service.edit("n1", (t) => t.insert(0, "remote"));
    bodies.onRemoteRev("n1", rev);
    bodies.onRemoteRev("n1", rev);
    await settle();
    expect(service.requests).toHaveLength(2);
    expect(bodies.text("n1")).toBe("remote");
    bodies.onRemoteRev("n1", rev - 1);
    await settle();
    expect(service.requests).toHaveLength(2);
  });

  it("forgets a body the service answers 410 for", async () => {
    const bodies = await open();
    await bodies.append("n1", "old");
    service.gone.add("n1");
    await bodies.sync("n1");
    await settle();
    expect(bodies.text("n1")).toBeUndefined();
    expect(store.metas.has("n1")).toBe(false);
    expect(bodies.pendingCount()).toBe(0);
  });

  it.each([
    { name: "forgotten here", forget: (bodies: DocSync) => bodies.forget("n1") },
    { name: "forgotten before this page knew it", forget: (bodies: DocSync) => bodies.forget("n1"), fresh: true },
    {
      name: "gone from the service",
      forget: async (bodies: DocSync) => {
        service.gone.add("n1");
        await bodies.sync("n1");
        await settle();
      },
    },
  ])("appends nothing to a body $name", async ({ forget, fresh }) => {
    const bodies = await open();
    if (!fresh) await bodies.append("n1", "old");
    await forget(bodies);
    const requests = service.requests.length;
    await bodies.append("n1", "more");
    await vi.advanceTimersByTimeAsync(1000);
    expect(bodies.text("n1")).toBeUndefined();
    expect(store.metas.has("n1")).toBe(false);
    expect(store.states.has("n1")).toBe(false);
    expect(service.requests).toHaveLength(requests);
  });

  it("after a restore sends every stored body whole, once", async () => {
    const bodies = await open();
    await bodies.append("a", "first");
    await bodies.append("b", "second");
    await bodies.syncAll();
    service.docs.clear(); // the service came back from an older backup
    service.requests.length = 0;
    await bodies.resendAll();
    await vi.advanceTimersByTimeAsync(1000);
    expect(service.requests.map((r) => r.id).sort()).toEqual(["a", "b"]);
    for (const r of service.requests) expect(r.updateBytes).toBe(store.states.get(r.id)!.length);
    expect(service.text("a")).toBe("first");
    expect(service.text("b")).toBe("second");
    expect(bodies.pendingCount()).toBe(0);
  });
});

describe("note records", () => {
  const note = (id: string, fields: Record<string, unknown>, h = "001733000000000:00000:" + DEVICE) =>
    Object.entries(fields).map(([f, v]) => ({ t: "note", id, f, v, h, dirty: 0 as const }));

  it("fetches unknown bodies at start, follows body_rev, skips trashed notes and forgets purged ones", async () => {
    const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
    service.edit("live", (t) => t.insert(0, "live text"));
    service.edit("purged", (t) => t.insert(0, "gone soon"));
    engine.applyCells([
      ...note("live", { title: "Live", deleted_at: null, body_rev: 1 }),
      ...note("trashed", { title: "Trashed", deleted_at: 5, body_rev: 3 }),
      ...note("purged", { title: "Purged", deleted_at: null }),
    ]);
    const bodies = await open();
    const stop = watchNoteRecords(engine, bodies);
    await settle();
    expect(service.requests.map((r) => r.id).sort()).toEqual(["live", "purged"]);
    expect(bodies.text("live")).toBe("live text");

    const rev = service.edit("live", (t) => t.insert(0, "new "));
    engine.applyCells(note("live", { body_rev: rev }, "001733000000001:00000:" + DEVICE));
    engine.notify(false);
    await settle();
    expect(bodies.text("live")).toBe("new live text");

    engine.applyCells(note("purged", { purged_at: 9 }, "001733000000002:00000:" + DEVICE));
    engine.notify(false);
    await settle();
    expect(bodies.text("purged")).toBeUndefined();
    expect(store.metas.has("purged")).toBe(false);
    expect(store.calls.filter((c) => c === "delete:purged")).toHaveLength(1);
    stop();
  });
});

describe("memory", () => {
  it("unloads a body nobody needs and keeps an open one loaded", async () => {
    service.edit("a", (t) => t.insert(0, "A"));
    service.edit("b", (t) => t.insert(0, "B"));
    const bodies = await open();
    await bodies.prefetch(["a"]);
    expect(bodies.isLoaded("a")).toBe(false);
    const doc = await bodies.doc("b");
    await settle();
    expect(doc.getText(BODY_TEXT).toString()).toBe("B");
    expect(bodies.isLoaded("b")).toBe(true);
  });

  it("keeps a document whose save failed in memory until a save succeeds", async () => {
    const bodies = await open();
    store.fail = new Error("disk full");
    await expect(bodies.append("n1", "typed offline")).rejects.toThrow("disk full");
    expect(bodies.saveError).toBe("disk full");
    await vi.advanceTimersByTimeAsync(500); // the debounced sync runs; its save fails too
    expect(service.text("n1")).toBe("typed offline");
    expect(bodies.isLoaded("n1")).toBe(true);
    expect(store.storedText("n1")).toBeUndefined();

    store.fail = null;
    await bodies.sync("n1");
    expect(store.storedText("n1")).toBe("typed offline");
    expect(bodies.saveError).toBeNull();
    expect(bodies.isLoaded("n1")).toBe(false);
  });
});

describe("several tabs of one account", () => {
  // Real timers: IndexedDB (fake-indexeddb here) schedules its work on them.
  it("takes in what another tab left unsynced in the shared store, and sends it on", async () => {
    vi.useRealTimers();
    const { BrowserDocStore } = await import("../stores/browserDocStore");
    const name = `hollyvane-docs@tabs-${Math.random()}`;
    const storeA = new BrowserDocStore(name);
    const storeB = new BrowserDocStore(name);
    const offline: DocTransport = { syncDoc: () => Promise.reject(new TypeError("Failed to fetch")) };
    const fast = { debounceMs: 5 };

    // Both tabs open the note; A types and closes while offline.
    const tabA = await DocSync.open(storeA, offline, fast);
    const tabB = await DocSync.open(storeB, service.transport, fast);
    const docA = await tabA.doc("n1");
    const docB = await tabB.doc("n1");
    type(docA, "written in A. ");
    await vi.waitFor(async () => expect(await storeA.getState("n1")).toBeDefined());
    await new Promise((ok) => setTimeout(ok, 50));
    tabA.stop();

    // B, which never saw A's text, types and saves: A's text must survive,
    // in B's document, in the store and on the service.
    type(docB, "written in B.");
    await vi.waitFor(() => {
      for (const text of [docB.getText(BODY_TEXT).toString(), service.text("n1") ?? ""]) {
        expect(text).toContain("written in A. ");
        expect(text).toContain("written in B.");
      }
    });
    storeA.close();
    storeB.close();
  });
});
