// Several pages edit the same notes in random order, going offline and
// reloading now and then. In the end every page, the service and a
// reference document that saw every local edit hold the same text.
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { seededRandom, testSeed } from "../../lib/random";
import { BODY_TEXT, DocSync, REMOTE_ORIGIN, type DocTransport } from "./docSync";
import { FakeBodyService, MemoryDocStore } from "./testing";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const NOTES = ["alpha", "beta"];

interface Page {
  name: string;
  store: MemoryDocStore;
  bodies: DocSync;
  offline: boolean;
  transport: DocTransport;
  /** Bumped when the page closes; work of an earlier life stops there. */
  life: number;
}

/**
 * A page's view of its store and the service for one life: once the page
 * has closed, that life's late replies and writes never land, as when its
 * tab is gone.
 */
function forLife(page: Page): { store: MemoryDocStore; transport: DocTransport } {
  const life = page.life;
  const dead = () => page.life !== life;
  const store = Object.create(page.store) as MemoryDocStore;
  store.put = (meta, state) => (dead() ? new Promise(() => undefined) : page.store.put(meta, state));
  store.delete = (id) => (dead() ? new Promise(() => undefined) : page.store.delete(id));
  const transport: DocTransport = {
    syncDoc: async (id, request) => {
      const reply = await page.transport.syncDoc(id, request);
      return dead() ? new Promise(() => undefined) : reply;
    },
  };
  return { store, transport };
}

async function openPage(page: Page): Promise<DocSync> {
  const { store, transport } = forLife(page);
  return DocSync.open(store, transport);
}

it("merges random edits of several pages into one text", async () => {
  const seed = testSeed("note body merge");
  const random = seededRandom(seed).random;
  const pick = <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)]!;
  const service = new FakeBodyService();
  const reference = new Map(NOTES.map((id) => [id, new Y.Doc()]));
  const watched = new WeakSet<Y.Doc>();

  /** Every local edit of a page also goes into the reference document. */
  const follow = (id: string, doc: Y.Doc): void => {
    if (watched.has(doc)) return;
    watched.add(doc);
    doc.on("update", (update: Uint8Array, origin: unknown) => {
      if (origin !== REMOTE_ORIGIN) Y.applyUpdate(reference.get(id)!, update);
    });
  };

  const pages: Page[] = [];
  for (let i = 0; i < 4; i++) {
    const page: Page = {
      name: `page${i}`,
      store: new MemoryDocStore(),
      offline: false,
      transport: {
        syncDoc: (id, request) =>
          page.offline ? Promise.reject(new TypeError("fetch failed")) : service.transport.syncDoc(id, request),
      },
      bodies: null as unknown as DocSync,
      life: 0,
    };
    page.bodies = await openPage(page);
    pages.push(page);
  }

  let tokens = 0;
  for (let step = 0; step < 400; step++) {
    const page = pick(pages);
    const roll = random();
    if (roll < 0.55) {
      const id = pick(NOTES);
      const doc = await page.bodies.doc(id);
      follow(id, doc);
      const text = doc.getText(BODY_TEXT);
      if (text.length > 0 && random() < 0.3) {
        const at = Math.floor(random() * text.length);
        text.delete(at, Math.min(text.length - at, 1 + Math.floor(random() * 4)));
      } else {
        text.insert(Math.floor(random() * (text.length + 1)), `<${page.name}:${++tokens}>`);
      }
    } else if (roll < 0.65) {
      page.offline = !page.offline;
    } else if (roll < 0.8) {
      await vi.advanceTimersByTimeAsync(Math.floor(random() * 700));
    } else if (roll < 0.95) {
      page.bodies.syncAll().catch(() => undefined);
    } else {
      // The page closes once its saves are done and opens again from its store.
      await vi.advanceTimersByTimeAsync(0);
      page.bodies.stop();
      page.life++;
      page.bodies = await openPage(page);
    }
  }

  for (const page of pages) page.offline = false;
  for (let round = 0; round < 3; round++) {
    for (const page of pages) {
      await page.bodies.syncAll();
      // Other devices' changes arrive through the note's revision.
      for (const id of NOTES) page.bodies.onRemoteRev(id, service.rev(id));
    }
    await vi.advanceTimersByTimeAsync(5000);
  }

  for (const id of NOTES) {
    const expected = reference.get(id)!.getText(BODY_TEXT).toString();
    expect(service.text(id), `service, ${id}, seed ${seed}`).toBe(expected);
    for (const page of pages) {
      const doc = await page.bodies.doc(id);
      expect(doc.getText(BODY_TEXT).toString(), `${page.name}, ${id}, seed ${seed}`).toBe(expected);
      expect(page.bodies.pendingCount(), `${page.name} pending, seed ${seed}`).toBe(0);
    }
  }
});
