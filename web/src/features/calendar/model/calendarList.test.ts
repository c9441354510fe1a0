import { afterEach, describe, expect, it } from "vitest";
import { HttpError } from "../../../core/api/errors";
import type { CalendarNews } from "../../../core/sync/calendarNotices";
import { CalendarListCache, paintCalendars } from "./calendarList";
import { ControlledApi, memoryStorage } from "../testing/fakes";
import { colorsFor } from "../../../lib/theme/paint";
import { APPEARANCE_DEFAULTS } from "../../../lib/theme/appearance";

let caches: CalendarListCache[] = [];
afterEach(() => {
  for (const c of caches) c.dispose();
  caches = [];
});

function setup(stored?: string) {
  const api = new ControlledApi();
  const storage = memoryStorage();
  if (stored !== undefined) storage.write("calendars", stored);
  let now = 1_000_000;
  const listeners = new Set<(n: CalendarNews) => void>();
  const cache = new CalendarListCache({
    api,
    storage,
    now: () => now,
    onNews: (l) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
  });
  caches.push(cache);
  const news = (list: boolean) => {
    for (const l of listeners) l({ calendars: [], list, at: now });
  };
  return { api, storage, cache, news, advance: (ms: number) => (now += ms) };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

describe("the calendar list", () => {
  it.each([
    ["missing", undefined, []],
    ["unreadable", "{not json", []],
    ["not a list", '{"id":"a"}', []],
    ["stored", '[{"id":"a","summary":"A","primary":true,"writable":true}]', [{ id: "a", summary: "A", primary: true, writable: true }]],
  ])("loads the %s stored list on first read", (_name, stored, list) => {
    expect(setup(stored).cache.get()).toEqual(list);
  });

  it("fetches at most once a minute unless forced, stores the list and wakes subscribers", async () => {
    const { api, storage, cache, advance } = setup();
    let woken = 0;
    cache.subscribe(() => woken++);
    void cache.refresh();
    api.answer([{ id: "a", summary: "A", primary: false, writable: false }]);
    await flush();
    expect(cache.get().map((c) => c.id)).toEqual(["a"]);
    expect(JSON.parse(storage.read("calendars")!)).toEqual([{ id: "a", summary: "A", primary: false, writable: false }]);
    expect(woken).toBe(1);
    advance(59_000);
    void cache.refresh();
    expect(api.pending).toBe(0);
    void cache.refresh(true);
    expect(api.pending).toBe(1);
    api.fail(new HttpError(500, "boom", null));
    await flush();
    expect(cache.get().map((c) => c.id)).toEqual(["a"]);
    advance(2_000);
    void cache.refresh();
    expect(api.pending).toBe(1);
  });

  it("news of a changed list fetches at once while subscribed, else marks it stale for the next subscriber", async () => {
    const { api, cache, news } = setup();
    void cache.refresh();
    api.answer([]);
    await flush();
    news(true);
    expect(api.pending).toBe(0);
    news(false);
    void cache.refresh();
    expect(api.pending).toBe(1);
    api.answer([{ id: "b" }]);
    await flush();
    const off = cache.subscribe(() => undefined);
    news(true);
    expect(api.pending).toBe(1);
    off();
  });

  it("reloads when the account changes", () => {
    const { storage, cache } = setup('[{"id":"a"}]');
    expect(cache.get().map((c) => c.id)).toEqual(["a"]);
    storage.setScope("acc-2");
    expect(cache.get()).toEqual([]);
  });

  it("paints calendars: the edge as `color`, and a look-alike colour patterned", () => {
    const colors = colorsFor(APPEARANCE_DEFAULTS, false);
    const painted = paintCalendars(
      [
        { id: "a", summary: "A", primary: true, writable: true, color: "#d50000" },
        { id: "b", summary: "B", primary: false, writable: true, color: "#d50000" },
        { id: "c", summary: "C", primary: false, writable: true },
      ],
      "red-green",
      colors,
    );
    expect(painted.map((c) => c.paint.patterned)).toEqual([false, true, false]);
    expect(painted[0]!.color).toBe(painted[0]!.paint.edge);
    expect(painted[2]!.paint.color).toBe(colors.cat.blue);
  });
});
