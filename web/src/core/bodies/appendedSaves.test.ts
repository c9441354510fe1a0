// Saves of a note open in an editor append their updates to the stored body
// and fold them into one state when the note rests. Whatever the order of
// appends, folds, reloads, another tab's saves and another device's edits,
// the stored body reads as the document one full save would have written.
// Real timers: IndexedDB (fake-indexeddb here) schedules its work on them.
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { seededRandom, testSeed, type SeededRandom } from "../../lib/random";
import { BrowserDocStore } from "../stores/browserDocStore";
import { BODY_TEXT, DocSync, type DocTransport } from "./docSync";
import { FakeBodyService } from "./testing";
import type { DocStore } from "../data/store";

const ID = "n1";
let n = 0;
const freshName = () => `hollyvane-docs@appended-${++n}-${Math.random()}`;
const sleep = (ms: number) => new Promise((ok) => setTimeout(ok, ms));
const textOf = (doc: Y.Doc) => doc.getText(BODY_TEXT).toString();

function docFrom(state: Uint8Array | undefined): Y.Doc {
  const doc = new Y.Doc();
  if (state) Y.applyUpdate(doc, state);
  return doc;
}

/** Two documents hold the same changes: same text, same state vector. */
function expectSame(doc: Y.Doc, reference: Y.Doc, context: string): void {
  expect(textOf(doc), context).toBe(textOf(reference));
  expect(Y.encodeStateVector(doc), context).toEqual(Y.encodeStateVector(reference));
}

/** A body as an older version stored it: meta and state, no head and no appended updates. */
async function storeOldForm(name: string, text: string): Promise<Y.Doc> {
  const doc = new Y.Doc();
  doc.getText(BODY_TEXT).insert(0, text);
  const store = new BrowserDocStore(name);
  await store.db.table("meta").put({ id: ID, text, rev: 0, serverSv: null, dirty: true });
  await store.db.table("states").put({ id: ID, state: Y.encodeStateAsUpdate(doc) });
  store.close();
  return doc;
}

function edit(r: SeededRandom, text: Y.Text): void {
  if (text.length > 0 && r.random() < 0.3) {
    const at = r.int(0, text.length - 1);
    text.delete(at, Math.min(r.int(1, 4), text.length - at));
  } else {
    text.insert(r.int(0, text.length), r.pick(["a", "b", "c ", "dé", "\n", "[[x]] ", "#tag "]));
  }
}

/**
 * The store as one page sees it: once the page has closed, its late writes
 * (a fold timer, an exchange's save) never land, as when its tab is gone.
 */
function pageStore(store: BrowserDocStore, closed: () => boolean): DocStore {
  const never = () => new Promise<never>(() => undefined);
  return {
    list: () => store.list(),
    getState: (id) => store.getState(id),
    put: (meta, state) => (closed() ? never() : store.put(meta, state)),
    putMany: (docs) => (closed() ? never() : store.putMany(docs)),
    append: (id, update, fields) => (closed() ? never() : store.append(id, update, fields)),
    delete: (id) => (closed() ? never() : store.delete(id)),
  };
}

interface Page {
  closed: boolean;
  store: BrowserDocStore;
  bodies: DocSync;
  doc: Y.Doc;
}

describe("appended body saves", () => {
  it("keep a body stored by an older version, append to it, and fold it with its text", async () => {
    const name = freshName();
    const old = await storeOldForm(name, "old words");
    const offline: DocTransport = { syncDoc: () => Promise.reject(new TypeError("offline")) };
    const store = new BrowserDocStore(name);
    const bodies = await DocSync.open(store, offline, { debounceMs: 60_000, compactIdleMs: 60_000 });
    expect(bodies.text(ID)).toBe("old words");
    const doc = await bodies.doc(ID);
    doc.getText(BODY_TEXT).insert(9, " and new");
    await bodies.whenSaved(ID);
    // Appended: the state row is the old one, the text not yet rewritten.
    expect(await store.db.table("updates").count()).toBe(1);
    expect((await store.db.table("states").get(ID))?.state).toEqual(Y.encodeStateAsUpdate(old));
    expect(textOf(docFrom(await store.getState(ID)))).toBe("old words and new");
    expect((await store.list())[0]).toMatchObject({ text: "old words", textBehind: true, dirty: true });

    // Another page opening now reads the latest text, and folds it.
    const other = new BrowserDocStore(name);
    const again = await DocSync.open(other, offline, { debounceMs: 60_000 });
    expect(again.text(ID)).toBe("old words and new");
    await again.whenSaved(ID);
    await expect.poll(() => other.db.table("updates").count()).toBe(0);
    expect((await other.list())[0]).toMatchObject({ text: "old words and new", dirty: true });
    expect((await other.list())[0]?.textBehind).toBeUndefined();
    store.close();
    other.close();
  });

  it("fold after a quiet spell, text and all", async () => {
    const name = freshName();
    const service = new FakeBodyService();
    service.edit(ID, (t) => t.insert(0, "start"));
    const store = new BrowserDocStore(name);
    const bodies = await DocSync.open(store, service.transport, { debounceMs: 60_000, compactIdleMs: 40 });
    const doc = await bodies.doc(ID);
    await expect.poll(() => bodies.text(ID)).toBe("start");
    await bodies.whenSaved(ID);
    doc.getText(BODY_TEXT).insert(5, "!");
    await bodies.whenSaved(ID);
    expect(await store.db.table("updates").count()).toBe(1);
    await expect.poll(() => store.db.table("updates").count()).toBe(0);
    expect((await store.list())[0]).toMatchObject({ text: "start!" });
    store.close();
  });

  it("fold only when the page is idle, and not for a wait a later key started over", async () => {
    const name = freshName();
    const offline: DocTransport = { syncDoc: () => Promise.reject(new TypeError("offline")) };
    await storeOldForm(name, "idle");
    const idle: (() => void)[] = [];
    const store = new BrowserDocStore(name);
    const bodies = await DocSync.open(store, offline, { debounceMs: 60_000, compactIdleMs: 10, whenIdle: (run) => idle.push(run) });
    const doc = await bodies.doc(ID);
    doc.getText(BODY_TEXT).insert(4, " one");
    await bodies.whenSaved(ID);
    await expect.poll(() => idle.length).toBe(1);
    // A key after the quiet time, before the idle time: the first wait is stale.
    doc.getText(BODY_TEXT).insert(8, " two");
    await bodies.whenSaved(ID);
    idle.shift()!();
    await bodies.whenSaved(ID);
    expect(await store.db.table("updates").count()).toBe(2);
    await expect.poll(() => idle.length).toBe(1);
    idle.shift()!();
    await expect.poll(() => store.db.table("updates").count()).toBe(0);
    expect((await store.list())[0]).toMatchObject({ text: "idle one two" });
    store.close();
  });

  it("randomized: any order of appends, folds, reloads, another tab and another device stores what one full save would", async () => {
    const seed = testSeed("appended body saves");
    const r = seededRandom(seed);
    const name = freshName();
    const service = new FakeBodyService();
    const reference = new Y.Doc();
    const follow = (doc: Y.Doc) => doc.on("update", (u: Uint8Array) => Y.applyUpdate(reference, u));
    // Half the runs start from a body an older version stored.
    if (r.random() < 0.5) Y.applyUpdate(reference, Y.encodeStateAsUpdate(await storeOldForm(name, "stored before ")));

    const openPage = async (): Promise<Page> => {
      const store = new BrowserDocStore(name);
      const page = { closed: false, store } as Page;
      // A long debounce: exchanges happen when the steps say.
      const options = { debounceMs: 60_000, compactIdleMs: r.pick([5, 30, 60_000, 60_000]) };
      page.bodies = await DocSync.open(pageStore(store, () => page.closed), service.transport, options);
      page.doc = await page.bodies.doc(ID);
      follow(page.doc);
      return page;
    };
    /** Closes a page once its saves are done, as a tab closed after `whenSaved`: nothing is folded on the way out. */
    const closePage = async (page: Page) => {
      page.bodies.stop();
      await page.bodies.whenSaved(ID);
      page.closed = true;
    };

    let page = await openPage();
    await page.bodies.sync(ID);
    for (let step = 0; step < 120; step++) {
      const context = `seed ${seed}, step ${step}`;
      const roll = r.random();
      if (roll < 0.45) {
        // Keys, some landing while the last one's save is being written.
        for (let k = r.int(1, 5); k > 0; k--) {
          edit(r, page.doc.getText(BODY_TEXT));
          if (r.random() < 0.5) await sleep(r.int(0, 2));
        }
        if (r.random() < 0.5) await page.bodies.whenSaved(ID);
      } else if (roll < 0.55) {
        // Rest: a quiet spell may fold; folded or not, the store holds every change of every page.
        await page.bodies.whenSaved(ID);
        await sleep(r.int(0, 80));
        expectSame(docFrom(await page.store.getState(ID)), reference, `${context}, stored`);
      } else if (roll < 0.65) {
        // Another device edits; the exchange brings it here.
        service.edit(ID, (t) => edit(r, t));
        await page.bodies.sync(ID);
      } else if (roll < 0.72) {
        await page.bodies.sync(ID);
      } else if (roll < 0.82) {
        // Another tab of this account types into the shared store and closes.
        const tab = await openPage();
        for (let k = r.int(1, 4); k > 0; k--) edit(r, tab.doc.getText(BODY_TEXT));
        await closePage(tab);
      } else {
        // Reload: everything saved so far comes back, text included.
        await closePage(page);
        page = await openPage();
        expectSame(page.doc, reference, context);
        expect(page.bodies.text(ID), context).toBe(textOf(reference));
      }
    }
    // One more save takes in what a closed tab left; then the stored body is the whole document.
    page.doc.getText(BODY_TEXT).insert(0, "end ");
    await page.bodies.whenSaved(ID);
    expectSame(page.doc, reference, `seed ${seed}, end`);
    expectSame(docFrom(await page.store.getState(ID)), reference, `seed ${seed}, stored`);
    await page.bodies.sync(ID);
    expect(service.text(ID), `seed ${seed}, service`).toBe(textOf(reference));
    await closePage(page);
    const last = await openPage();
    expectSame(last.doc, reference, `seed ${seed}, reloaded`);
    expect(last.bodies.text(ID)).toBe(textOf(reference));
    await closePage(last);
  }, 60_000);
});
