import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { HttpError } from "../../../core/api/errors";
import type { CalendarNews } from "../../../core/sync/calendarNotices";
import { EVENTS_INDEX, readCachedRange, readIndex, writeCachedRange } from "./eventsCache";
import { GoogleEventsFeed, sameJson, type FeedDeps } from "./googleEvents";
import { ControlledApi, googleEvent, memoryStorage } from "../testing/fakes";

class FakeDocument extends EventTarget {
  visibilityState = "visible";
}

let feeds: GoogleEventsFeed[] = [];

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  for (const f of feeds) f.stop();
  feeds = [];
  vi.useRealTimers();
});

function setup(storage = memoryStorage()) {
  const api = new ControlledApi();
  const win = new EventTarget();
  const doc = new FakeDocument();
  const listeners = new Set<(n: CalendarNews) => void>();
  const deps: FeedDeps = {
    api,
    storage,
    env: { window: win, document: doc },
    now: () => Date.now(),
    onNews: (l) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
  };
  const open = (from = "2025-03-10", to = "2025-03-16") => {
    const feed = new GoogleEventsFeed(from, to, deps);
    feeds.push(feed);
    feed.start();
    return feed;
  };
  const news = () => {
    for (const l of listeners) l({ calendars: ["work"], list: false, at: 0 });
  };
  return { api, storage, win, doc, open, news };
}

const settle = async () => {
  await vi.advanceTimersByTimeAsync(0);
};
const reply = (...events: ReturnType<typeof googleEvent>[]) => ({ events, synced_at: 7 });

describe("Google events of a range", () => {
  it("shows the cached copy while loading, then the reply, which it caches", async () => {
    const storage = memoryStorage();
    writeCachedRange(storage, "2025-03-10_2025-03-16", { events: [googleEvent({ summary: "old" })], syncedAt: 1, fetchedAt: 5 });
    const { api, open } = setup(storage);
    vi.setSystemTime(1_000_000);
    const feed = open();
    expect(feed.store.get()).toMatchObject({ state: "loading", fetchedAt: 5, events: [{ summary: "old" }] });
    expect(api.calls[0]).toEqual({ method: "events", args: ["2025-03-10", "2025-03-16"] });
    api.answer(reply(googleEvent({ summary: "new" })));
    await settle();
    expect(feed.store.get()).toMatchObject({ state: "ok", error: null, fetchedAt: 1_000_000, events: [{ summary: "new" }] });
    expect(readCachedRange(storage, "2025-03-10_2025-03-16")).toMatchObject({ syncedAt: 7, fetchedAt: 1_000_000, events: [{ summary: "new" }] });
  });

  it("lets only the latest fetch change the state: a late reply is dropped", async () => {
    const { api, open } = setup();
    const feed = open();
    feed.reload();
    api.answer(reply(googleEvent({ summary: "second" })), 1);
    await settle();
    api.answer(reply(googleEvent({ summary: "first, late" })));
    await settle();
    expect(feed.store.get().events.map((e) => e.summary)).toEqual(["second"]);
  });

  it.each<[string, unknown, boolean, string, string | null]>([
    ["404", new HttpError(404, "Not Found", null), false, "unavailable", null],
    ["not connected", new HttpError(409, "Conflict", { error: "google_not_connected" }), true, "unavailable", null],
    ["network, nothing cached", new TypeError("Failed to fetch"), false, "offline", null],
    ["network, cached", new TypeError("Failed to fetch"), true, "cached", null],
    ["503, cached", new HttpError(503, "Service Unavailable", null), true, "cached", null],
    ["other HTTP errors", new HttpError(500, "Internal", { error: "quota exceeded" }), true, "error", "quota exceeded"],
  ])("a failed fetch (%s) gives its state and keeps what is shown", async (_name, error, cached, state, message) => {
    const storage = memoryStorage();
    if (cached) writeCachedRange(storage, "2025-03-10_2025-03-16", { events: [googleEvent()], syncedAt: 1, fetchedAt: 5 });
    const { api, open } = setup(storage);
    const feed = open();
    api.fail(error);
    await settle();
    expect(feed.store.get()).toMatchObject({ state, error: message, events: cached ? [{ id: "e1" }] : [] });
  });

  it("keeps 30 ranges: the 31st written deletes the oldest from storage", () => {
    const storage = memoryStorage();
    const keys = Array.from({ length: 31 }, (_, i) => `2025-01-${String(i + 1).padStart(2, "0")}_x`);
    for (const key of keys) writeCachedRange(storage, key, { events: [], syncedAt: null, fetchedAt: 1 });
    expect(readIndex(storage)).toHaveLength(30);
    expect(readIndex(storage)[0]).toBe(keys[30]);
    expect(readCachedRange(storage, keys[0]!)).toBeNull();
    expect(readCachedRange(storage, keys[1]!)).not.toBeNull();
    // Writing a known range again makes it the most recent without growing the index.
    writeCachedRange(storage, keys[1]!, { events: [], syncedAt: null, fetchedAt: 2 });
    expect(readIndex(storage)[0]).toBe(keys[1]);
    storage.write(EVENTS_INDEX, "{broken");
    expect(readIndex(storage)).toEqual([]);
  });

  it("fetches on focus, online and visibility only while visible; news 400 ms after the last message", async () => {
    const { api, win, doc, open, news } = setup();
    open();
    api.answer(reply());
    await settle();
    doc.visibilityState = "hidden";
    win.dispatchEvent(new Event("focus"));
    win.dispatchEvent(new Event("online"));
    news();
    await vi.advanceTimersByTimeAsync(180_000);
    expect(api.pending).toBe(0);
    doc.visibilityState = "visible";
    doc.dispatchEvent(new Event("visibilitychange"));
    expect(api.pending).toBe(1);
    api.answer(reply());
    win.dispatchEvent(new Event("focus"));
    win.dispatchEvent(new Event("online"));
    expect(api.pending).toBe(2);
    api.answer(reply());
    api.answer(reply());
    news();
    await vi.advanceTimersByTimeAsync(300);
    news();
    await vi.advanceTimersByTimeAsync(300);
    expect(api.pending).toBe(0);
    await vi.advanceTimersByTimeAsync(100);
    expect(api.pending).toBe(1);
    api.answer(reply());
    // A reload cancels a waiting news fetch.
    news();
    (feeds[0]!).reload();
    await vi.advanceTimersByTimeAsync(1000);
    expect(api.pending).toBe(1);
    api.answer(reply());
    await vi.advanceTimersByTimeAsync(180_000);
    expect(api.pending).toBe(1);
  });

  it("ignores replies and triggers after it stops", async () => {
    const { api, win, open } = setup();
    const feed = open();
    const before = feed.store.get();
    feed.stop();
    api.answer(reply(googleEvent()));
    await settle();
    win.dispatchEvent(new Event("focus"));
    expect(feed.store.get()).toBe(before);
    expect(api.pending).toBe(0);
  });

  it("shows a patch at once and snaps back when it fails", async () => {
    const { api, open } = setup();
    const feed = open();
    const event = googleEvent({ start: "2025-03-10T09:00:00+01:00" });
    api.answer(reply(event));
    await settle();
    const patched = feed.patch(event, { start: "2025-03-10T11:00:00+01:00" }, { start: "2025-03-10T11:00:00+01:00" });
    expect(feed.store.get().events[0]!.start).toBe("2025-03-10T11:00:00+01:00");
    api.fail(new HttpError(403, "Forbidden", null));
    await expect(patched).rejects.toMatchObject({ status: 403 });
    expect(feed.store.get().events[0]!.start).toBe("2025-03-10T09:00:00+01:00");
  });

  it("puts a patch's reply into every cached range; a move to another calendar leaves no copy under the old key", async () => {
    const storage = memoryStorage();
    const event = googleEvent({ id: "e1", calendar_id: "work" });
    writeCachedRange(storage, "2025-03-03_2025-03-09", { events: [event], syncedAt: 1, fetchedAt: 1 });
    const { api, open } = setup(storage);
    const feed = open();
    api.answer(reply(event, googleEvent({ id: "e2", calendar_id: "work" })));
    await settle();
    const patched = feed.patch(event, { calendar_id: "home", summary: "Moved" }, { summary: "Moved" });
    // The calendar is not overlaid: the event stays under its old calendar until the reply comes.
    expect(feed.store.get().events[0]).toMatchObject({ calendar_id: "work", summary: "Moved" });
    api.answer({ ...event, calendar_id: "home", summary: "Moved" });
    await patched;
    expect(feed.store.get().events.map((e) => `${e.calendar_id}/${e.id}`)).toEqual(["home/e1", "work/e2"]);
    expect(readCachedRange(storage, "2025-03-03_2025-03-09")!.events.map((e) => `${e.calendar_id}/${e.id}`)).toEqual(["home/e1"]);
    expect(readCachedRange(storage, "2025-03-10_2025-03-16")!.events.map((e) => `${e.calendar_id}/${e.id}`)).toEqual(["home/e1", "work/e2"]);
  });

  it("merges the local change when the reply is not an event", async () => {
    const { api, open } = setup();
    const feed = open();
    const event = googleEvent();
    api.answer(reply(event));
    await settle();
    const patched = feed.patch(event, { summary: "Renamed" }, { summary: "Renamed" });
    api.answer(null);
    await patched;
    expect(feed.store.get().events[0]!.summary).toBe("Renamed");
  });

  it("hides a removed event at once; it returns when the delete fails and is gone when it succeeds", async () => {
    const { api, open } = setup();
    const feed = open();
    const event = googleEvent();
    api.answer(reply(event));
    await settle();
    const failing = feed.remove(event);
    expect(feed.store.get().events).toEqual([]);
    api.fail(new TypeError("Failed to fetch"));
    await expect(failing).rejects.toBeInstanceOf(TypeError);
    expect(feed.store.get().events).toHaveLength(1);
    const removing = feed.remove(event);
    api.answer(null);
    await removing;
    expect(feed.store.get().events).toEqual([]);
  });
});

describe("a refetch that changed nothing", () => {
  it("keeps the shown list and objects, and a changed event alone is new", async () => {
    const storage = memoryStorage();
    const a = googleEvent({ id: "a" });
    const b = googleEvent({ id: "b", reminders: [{ method: "popup", minutes: 10 }] });
    writeCachedRange(storage, "2025-03-10_2025-03-16", { events: [a, b], syncedAt: 1, fetchedAt: 5 });
    const { api, open } = setup(storage);
    const feed = open();
    const shown = feed.store.get().events;
    api.answer(reply({ ...a }, { ...b, reminders: [{ method: "popup", minutes: 10 }] }));
    await settle();
    expect(feed.store.get().state).toBe("ok");
    expect(feed.store.get().events).toBe(shown);
    feed.reload();
    api.answer(reply({ ...a }, { ...b, summary: "moved" }));
    await settle();
    const [a2, b2] = feed.store.get().events;
    expect(a2).toBe(shown[0]);
    expect(b2).toMatchObject({ id: "b", summary: "moved" });
  });

  it("compares events as their stored text would", () => {
    const e = googleEvent();
    const cases: [string, unknown, unknown, boolean][] = [
      ["equal copies", e, { ...e }, true],
      ["a field left undefined", e, { ...e, html_link: undefined }, true],
      ["a changed field", e, { ...e, summary: "x" }, false],
      ["an added field", e, { ...e, html_link: "https://x" }, false],
      ["null apart from absent", { ...e, reminders: null }, e, false],
      ["equal nested lists", { ...e, reminders: [{ method: "popup", minutes: 5 }] }, { ...e, reminders: [{ method: "popup", minutes: 5 }] }, true],
      ["changed nested lists", { ...e, reminders: [{ method: "popup", minutes: 5 }] }, { ...e, reminders: [{ method: "popup", minutes: 6 }] }, false],
      ["a list apart from an object", { ...e, own: [] }, { ...e, own: {} }, false],
    ];
    for (const [name, a, b, same] of cases) {
      expect(sameJson(a, b), name).toBe(same);
      expect(JSON.stringify(a) === JSON.stringify(b), `${name} (stored text)`).toBe(same);
    }
  });
});
