// Several tabs of one account share one IndexedDB replica, each with its own
// engine and clock in memory.
import { afterEach, describe, expect, it } from "vitest";
import { cellKey, type Cell, type CellClock } from "../data/cell";
import { parseStamp } from "../data/clock";
import { openRecordEngine, replicaDevice } from "../data/device";
import { RecordEngine, offlineTransport } from "../data/engine";
import { ManualTime } from "../data/testSupport";
import { seededRandom, testSeed } from "../../lib/random";
import { BrowserStore } from "./browserStore";

let n = 0;
const opened: BrowserStore[] = [];
function tabStore(name: string): BrowserStore {
  const store = new BrowserStore(name);
  opened.push(store);
  return store;
}
afterEach(() => {
  for (const s of opened.splice(0)) s.close();
});

/** A store whose writes can be held back, as a slow transaction would be. */
class HeldStore extends BrowserStore {
  private held: (() => void)[] = [];
  hold = false;
  override async putCells(cells: readonly Cell[]): Promise<void> {
    if (this.hold) await new Promise<void>((ok) => this.held.push(ok));
    return super.putCells(cells);
  }
  release(): void {
    for (const ok of this.held.splice(0)) ok();
  }
}

async function twoTabs(A: BrowserStore = tabStore(`hollyvane@tabs-${++n}`)) {
  const name = A.db.name;
  const B = tabStore(name);
  const time = new ManualTime();
  const a = await RecordEngine.open(A, offlineTransport, "tab-a", time.now);
  const b = await RecordEngine.open(B, offlineTransport, "tab-b", time.now);
  return { A, B, a, b, time, name };
}

describe("several tabs over one replica", () => {
  it("share the replica's device id but stamp with one of their own each", async () => {
    const name = `hollyvane@tabs-${++n}`;
    const time = new ManualTime();
    const a = await openRecordEngine(tabStore(name), offlineTransport, time.now);
    const b = await openRecordEngine(tabStore(name), offlineTransport, time.now);
    const stored = await replicaDevice(tabStore(name));
    expect(typeof stored).toBe("string");
    expect(await replicaDevice(tabStore(name))).toBe(stored);
    // Same page here, so the same page id; a second page gets another.
    expect(a.clock.device).toBe(b.clock.device);
    expect(a.clock.device).not.toBe(stored);
  });

  it("never issue the same stamp for different values in the same millisecond", async () => {
    const { a, b } = await twoTabs();
    await a.set("task", "x", { title: "from a" });
    await b.set("task", "x", { title: "from b" });
    const [ha, hb] = [a.get("task", "x")!.clocks.title!, b.get("task", "x")!.clocks.title!];
    expect(parseStamp(ha).wall).toBe(parseStamp(hb).wall);
    expect(ha).not.toBe(hb);
  });

  it("keep the newer write when an older save lands last", async () => {
    const slow = new HeldStore(`hollyvane@tabs-${++n}`);
    opened.push(slow);
    const { a, b, time, name } = await twoTabs(slow);
    slow.hold = true;
    const older = a.set("task", "x", { title: "older" });
    time.advance(10);
    await b.set("task", "x", { title: "newer" });
    slow.release();
    await older;
    const reopened = await RecordEngine.open(tabStore(name), offlineTransport, "tab-c");
    expect(reopened.get("task", "x")?.fields.title).toBe("newer");
  });

  it("leave another tab's write dirty when marking a pushed stamp clean", async () => {
    const { A, a, b, time, name } = await twoTabs();
    await a.set("task", "x", { title: "a" });
    const pushed: CellClock = { t: "task", id: "x", f: "title", h: a.get("task", "x")!.clocks.title! };
    time.advance(5);
    await b.set("task", "x", { title: "b" });
    await A.markClean([pushed]);
    const reopened = await RecordEngine.open(tabStore(name), offlineTransport, "tab-c");
    expect(reopened.cellOf("task", "x", "title")).toMatchObject({ v: "b", dirty: 1 });
  });

  it("keep the furthest cursor of the epoch", async () => {
    const { A, B, name } = await twoTabs();
    await A.setMeta("epoch", "e1");
    await A.setMeta("cursor", 100);
    await B.setMeta("epoch", "e1");
    await B.setMeta("cursor", 60);
    const reopened = await RecordEngine.open(tabStore(name), offlineTransport, "tab-c");
    expect(reopened.cursor).toBe(100);
  });

  it("randomized: the replica ends with every cell's newest write, dirty unless that write was marked clean", async () => {
    const seed = testSeed("shared replica");
    const random = seededRandom(seed).random;
    const name = `hollyvane@tabs-${++n}`;
    // Each tab reads its own clock, so a later write may carry a smaller stamp.
    const tabs = await Promise.all(
      ["tab-a", "tab-b"].map(async (device) => {
        const store = tabStore(name);
        const time = new ManualTime();
        return { store, time, engine: await RecordEngine.open(store, offlineTransport, device, time.now) };
      }),
    );
    const newest = new Map<string, { v: unknown; h: string; clean: boolean }>();
    for (let round = 0; round < 40; round++) {
      const writes: Promise<void>[] = [];
      for (let i = 0; i < 8; i++) {
        const tab = tabs[Math.floor(random() * 2)]!;
        if (random() < 0.4) tab.time.advance(Math.floor(random() * 3));
        const id = `r${Math.floor(random() * 3)}`;
        const f = `f${Math.floor(random() * 4)}`;
        const v = Math.floor(random() * 1000);
        writes.push(tab.engine.set("task", id, { [f]: v }));
        const h = tab.engine.cellOf("task", id, f)!.h;
        const key = cellKey("task", id, f);
        const known = newest.get(key);
        if (!known || h > known.h) newest.set(key, { v, h, clean: false });
      }
      await Promise.all(writes);
      // A push from one tab: it marks clean what it pushed, by its own stamps.
      const tab = tabs[Math.floor(random() * 2)]!;
      const pushed = tab.engine.dirtyCells().filter(() => random() < 0.5);
      await tab.store.markClean(pushed);
      tab.engine.markCleanInMemory(pushed);
      for (const p of pushed) {
        const known = newest.get(cellKey(p.t, p.id, p.f))!;
        if (known.h === p.h) known.clean = true;
      }
    }
    const stored = await tabStore(name).allCells();
    expect(stored.length, `seed ${seed}`).toBe(newest.size);
    for (const c of stored) {
      const want = newest.get(cellKey(c.t, c.id, c.f))!;
      expect([c.v, c.h, c.dirty], `seed ${seed}: ${c.id}.${c.f}`).toEqual([want.v, want.h, want.clean ? 0 : 1]);
    }
  });
});
