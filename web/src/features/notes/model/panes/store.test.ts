import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createPaneStore, LAYOUT_KEY, SAVE_DELAY, type LayoutStorage } from "./store";
import { picture } from "./testing";

function memoryStorage() {
  const data = new Map<string, string>();
  let account = "a";
  const writes: string[] = [];
  const storage: LayoutStorage = {
    key: () => `${account}:${LAYOUT_KEY}`,
    read: (key) => data.get(key) ?? null,
    write: (key, value) => {
      writes.push(key);
      data.set(key, value);
    },
  };
  return { storage, data, writes, switchTo: (next: string) => (account = next) };
}

class Events extends EventTarget {}

describe("the pane store", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  const make = (mem = memoryStorage(), events: Events | null = null, undo: Array<[string, () => void]> = []) => {
    const store = createPaneStore({ storage: mem.storage, isPhone: () => false, events, offerUndo: (t, u) => undo.push([t, u]) });
    store.setAreaSize(1280, 800);
    return { store, mem, undo };
  };

  it("saves 200 ms after the last change, once for a burst", () => {
    const { store, mem } = make();
    const pane = store.get().active;
    store.show(pane, "n1");
    vi.advanceTimersByTime(SAVE_DELAY - 1);
    store.show(pane, "n2");
    vi.advanceTimersByTime(SAVE_DELAY - 1);
    expect(mem.writes).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(mem.writes).toEqual([`a:${LAYOUT_KEY}`]);
    const saved = JSON.parse(mem.data.get(`a:${LAYOUT_KEY}`)!);
    expect(saved.panes[pane].noteId).toBe("n2");
  });

  it("writes the pending save when the page is hidden", () => {
    const events = new Events();
    const { store, mem } = make(memoryStorage(), events);
    store.show(store.get().active, "n1");
    events.dispatchEvent(new Event("pagehide"));
    expect(mem.writes).toHaveLength(1);
    vi.advanceTimersByTime(SAVE_DELAY);
    expect(mem.writes).toHaveLength(1);
  });

  it("tells listeners only of real changes, and of a new intent on the same note", () => {
    const { store } = make();
    const heard = vi.fn();
    store.subscribe(heard);
    const pane = store.get().active;
    store.show(pane, "n1", { key: "k1", focusTitle: true });
    store.show(pane, "n1", { key: "k1", focusTitle: true });
    expect(heard).toHaveBeenCalledTimes(1);
    store.show(pane, "n1", { key: "k2", focusBody: true });
    expect(heard).toHaveBeenCalledTimes(2);
    expect(store.intent(pane)).toEqual({ key: "k2", focusBody: true });
    store.show(pane, "n2");
    expect(store.intent(pane)).toBeNull();
  });

  it("loads each account's own layout and saves a pending change to the account it belongs to", () => {
    const mem = memoryStorage();
    const { store } = make(mem);
    store.split(store.get().active, "right", "n1");
    mem.switchTo("b");
    expect(picture(store.get().root)).toMatch(/^p[0-9a-z]{6}$/);
    expect(mem.writes).toEqual([`a:${LAYOUT_KEY}`]);
    mem.switchTo("a");
    expect(store.get().root).toMatchObject({ split: "row" });
  });

  it("reads bad stored text as the default layout", () => {
    const mem = memoryStorage();
    mem.data.set(`a:${LAYOUT_KEY}`, "{not json");
    const { store } = make(mem);
    expect(Object.keys(store.get().panes)).toHaveLength(1);
  });

  it("ignores a storage that refuses writes", () => {
    const mem = memoryStorage();
    mem.storage.write = () => {
      throw new Error("quota");
    };
    const { store } = make(mem);
    store.show(store.get().active, "n1");
    expect(() => vi.advanceTimersByTime(SAVE_DELAY)).not.toThrow();
  });

  it("offers undo of closed panes, which restores them only for the same account", () => {
    const mem = memoryStorage();
    const { store, undo } = make(mem);
    const first = store.get().active;
    const second = store.split(first, "right", "n2")!;
    store.split(second, "down", "n3");
    store.closeOthers(first);
    expect(undo.map(([t]) => t)).toEqual(["2 panes closed"]);
    undo[0]![1]();
    expect(Object.keys(store.get().panes)).toHaveLength(3);
    store.close(second);
    expect(undo[1]![0]).toBe("Pane closed");
    mem.switchTo("b");
    undo[1]![1]();
    mem.switchTo("a");
    // The other account's store was read in between; the undo did nothing.
    expect(Object.keys(store.get().panes)).toHaveLength(2);
  });
});
