import { afterEach, describe, expect, it, vi } from "vitest";
import { seededRandom, testSeed } from "../../../lib/random";
import { EVENTS_KEY_PREFIX, IDLE_ROOM_MS, IDLE_TRIES, MAX_CACHED_RANGES, flushCacheWrites, readCachedRange, readIndex, updateCachedRanges, whenIdle, writeCachedRange, writeCachedRangeSoon, type CachedRange } from "./eventsCache";
import { googleEvent, memoryStorage } from "../testing/fakes";

const KEY = "2025-03-10_2025-03-16";

/** What a fresh device would read from the same stored text. */
function readFresh(text: string | undefined): CachedRange | null {
  const other = memoryStorage();
  if (text !== undefined) other.write(EVENTS_KEY_PREFIX + KEY, text);
  return readCachedRange(other, KEY);
}

describe("cached ranges read back as their stored text says", () => {
  const cases: { name: string; act: (s: ReturnType<typeof memoryStorage>) => void }[] = [
    { name: "written, then read", act: () => undefined },
    { name: "read twice", act: (s) => void readCachedRange(s, KEY) },
    {
      name: "rewritten by another tab",
      act: (s) => s.write(EVENTS_KEY_PREFIX + KEY, JSON.stringify({ events: [googleEvent({ summary: "elsewhere" })], fetchedAt: 9 })),
    },
    { name: "made unreadable", act: (s) => s.write(EVENTS_KEY_PREFIX + KEY, "{") },
    { name: "removed", act: (s) => s.remove(EVENTS_KEY_PREFIX + KEY) },
    { name: "another account", act: (s) => s.setScope("acc-2") },
    { name: "changed in every range", act: (s) => updateCachedRanges(s, (events) => events.map((e) => ({ ...e, summary: "renamed" }))) },
    { name: "a field left undefined", act: (s) => writeCachedRange(s, KEY, { events: [{ ...googleEvent(), reminders: undefined }], syncedAt: undefined, fetchedAt: 3 }) },
  ];
  it.each(cases)("$name", ({ act }) => {
    const storage = memoryStorage();
    writeCachedRange(storage, KEY, { events: [googleEvent(), googleEvent({ id: "e2", summary: "Review" })], syncedAt: 7, fetchedAt: 5 });
    expect(readCachedRange(storage, KEY)).not.toBeNull();
    act(storage);
    const got = readCachedRange(storage, KEY);
    expect(got).toEqual(readFresh(storage.read(EVENTS_KEY_PREFIX + KEY) ?? undefined));
    if (got) for (const e of got.events) expect(Object.keys(e)).toEqual(Object.keys(JSON.parse(JSON.stringify(e)) as object));
  });

  it("hands back the same events again while the text is unchanged", () => {
    const storage = memoryStorage();
    writeCachedRange(storage, KEY, { events: [googleEvent()], syncedAt: 7, fetchedAt: 5 });
    expect(readCachedRange(storage, KEY)!.events[0]).toBe(readCachedRange(storage, KEY)!.events[0]);
  });
});

describe("writes left for idle time", () => {
  const later = () => {
    const runs: (() => void)[] = [];
    return { runs, schedule: (run: () => void) => void runs.push(run) };
  };
  const entry = (summary: string, fetchedAt = 1): CachedRange => ({ events: [googleEvent({ summary })], syncedAt: null, fetchedAt });

  it("stores nothing until idle, then the latest entry of each range", () => {
    const storage = memoryStorage();
    const idle = later();
    writeCachedRangeSoon(storage, KEY, entry("first"), idle.schedule);
    writeCachedRangeSoon(storage, KEY, entry("second"), idle.schedule);
    expect(storage.data.size).toBe(0);
    expect(idle.runs).toHaveLength(1);
    idle.runs[0]!();
    expect(readFresh(storage.read(EVENTS_KEY_PREFIX + KEY) ?? undefined)!.events.map((e) => e.summary)).toEqual(["second"]);
  });

  it("is done first by any read or write of the cache", () => {
    const cases: { name: string; act: (s: ReturnType<typeof memoryStorage>) => unknown; summaries: string[] }[] = [
      { name: "read of the range", act: (s) => readCachedRange(s, KEY), summaries: ["waiting"] },
      { name: "read of the index", act: (s) => readIndex(s), summaries: ["waiting"] },
      { name: "a later write of it", act: (s) => writeCachedRange(s, KEY, entry("written", 2)), summaries: ["written"] },
      { name: "a rewrite of every range", act: (s) => updateCachedRanges(s, (events) => events.map((e) => ({ ...e, summary: `${e.summary}!` }))), summaries: ["waiting!"] },
    ];
    for (const c of cases) {
      const storage = memoryStorage();
      writeCachedRangeSoon(storage, KEY, entry("waiting"), () => undefined);
      c.act(storage);
      expect(readFresh(storage.read(EVENTS_KEY_PREFIX + KEY) ?? undefined)?.events.map((e) => e.summary), c.name).toEqual(c.summaries);
    }
  });

  it("waits while other ranges are read, unless they could be pushed out by it", () => {
    const storage = memoryStorage();
    const other = (i: number) => `2025-04-${String(i + 1).padStart(2, "0")}_x`;
    for (let i = 0; i < MAX_CACHED_RANGES; i++) writeCachedRange(storage, other(i), entry(`other ${i}`));
    writeCachedRangeSoon(storage, KEY, entry("waiting"), () => undefined);
    // The most recent other range stays in the cache after the write: reading it leaves the write waiting.
    expect(readCachedRange(storage, other(MAX_CACHED_RANGES - 1))!.events[0]!.summary).toBe(`other ${MAX_CACHED_RANGES - 1}`);
    expect(storage.read(EVENTS_KEY_PREFIX + KEY)).toBeNull();
    // The oldest is pushed out by it: reading it does the write first and finds nothing.
    expect(readCachedRange(storage, other(0))).toBeNull();
    expect(readFresh(storage.read(EVENTS_KEY_PREFIX + KEY) ?? undefined)!.events[0]!.summary).toBe("waiting");
  });

  it("leaves every read as it would be had each write been done at once (randomized)", () => {
    const seed = testSeed("cached ranges with writes left for idle time");
    const rnd = seededRandom(seed);
    for (let round = 0; round < 40; round++) {
      const lazy = memoryStorage();
      const eager = memoryStorage();
      const idle = later();
      const keys = Array.from({ length: MAX_CACHED_RANGES + 6 }, (_, i) => `k${i}`);
      for (let step = 0; step < 200; step++) {
        const key = rnd.pick(keys);
        const op = rnd.int(0, 9);
        if (op < 5) {
          const made = entry(`${round}.${step}`, step);
          writeCachedRangeSoon(lazy, key, made, idle.schedule);
          writeCachedRange(eager, key, made);
        } else if (op < 9) {
          expect(readCachedRange(lazy, key), `seed ${seed}, round ${round}, step ${step}: ${key}`).toEqual(readCachedRange(eager, key));
        } else {
          for (const run of idle.runs.splice(0)) run();
        }
      }
      flushCacheWrites(lazy);
      expect(readIndex(lazy), `seed ${seed}, round ${round}`).toEqual(readIndex(eager));
      expect(new Map(lazy.data), `seed ${seed}, round ${round}`).toEqual(new Map(eager.data));
    }
  });

  it("is dropped when the account changed before it was done", () => {
    const storage = memoryStorage("acc-1");
    const idle = later();
    writeCachedRangeSoon(storage, KEY, entry("of acc-1"), idle.schedule);
    storage.setScope("acc-2");
    idle.runs[0]!();
    expect(storage.data.size).toBe(0);
    expect(readCachedRange(storage, KEY)).toBeNull();
  });
});

describe("the idle write of a fetched range", () => {
  /** A browser's frame and idle queues, run by hand. */
  function fakeBrowser() {
    const frames: (() => void)[] = [];
    const idle: ((d: IdleDeadline) => void)[] = [];
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    vi.stubGlobal("requestAnimationFrame", (f: () => void) => frames.push(f));
    vi.stubGlobal("requestIdleCallback", (f: (d: IdleDeadline) => void) => idle.push(f));
    return {
      frame: () => {
        for (const f of frames.splice(0)) f();
        vi.runOnlyPendingTimers();
      },
      idle: (remaining: number, didTimeout = false) => {
        for (const f of idle.splice(0)) f({ didTimeout, timeRemaining: () => remaining });
      },
      waiting: () => idle.length,
    };
  }
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it.each([
    { name: "an idle period with room", periods: [[IDLE_ROOM_MS, false]], runs: true },
    { name: "short idle periods, then one with room", periods: [[2, false], [5, false], [IDLE_ROOM_MS + 10, false]], runs: true },
    { name: "short idle periods only, until the tries are spent", periods: Array.from({ length: IDLE_TRIES }, () => [1, false]), runs: true },
    { name: "short idle periods, fewer than the tries", periods: Array.from({ length: IDLE_TRIES - 1 }, () => [1, false]), runs: false },
    { name: "the browser's timeout", periods: [[0, true]], runs: true },
  ] as { name: string; periods: [number, boolean][]; runs: boolean }[])("waits for a frame, then stores on $name", ({ periods, runs }) => {
    const browser = fakeBrowser();
    const run = vi.fn();
    whenIdle(run);
    expect(browser.waiting(), "no idle time is asked for before the frame").toBe(0);
    browser.idle(IDLE_ROOM_MS + 30);
    expect(run).not.toHaveBeenCalled();
    browser.frame();
    for (const [remaining, timedOut] of periods) browser.idle(remaining, timedOut);
    expect(run).toHaveBeenCalledTimes(runs ? 1 : 0);
    expect(browser.waiting()).toBe(runs ? 0 : 1);
  });

  it("leaves nothing unwritten for a reader meanwhile", () => {
    const browser = fakeBrowser();
    const storage = memoryStorage();
    const entry = { events: [googleEvent()], syncedAt: 1, fetchedAt: 2 };
    writeCachedRangeSoon(storage, KEY, entry);
    browser.frame();
    expect(readCachedRange(storage, KEY)).toEqual(entry);
    browser.idle(IDLE_ROOM_MS);
    expect(readIndex(storage)).toEqual([KEY]);
  });
});
