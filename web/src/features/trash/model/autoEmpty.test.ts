import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { autoEmptyTrash, checkAutoEmpty, lastRunOf, AT_MOST_EVERY_MS, CHECK_EVERY_MS, FIRST_CHECK_MS, type AutoEmptyDeps } from "./autoEmpty";

const NOW = Date.UTC(2026, 5, 1);

function deps(over: Partial<AutoEmptyDeps> = {}): AutoEmptyDeps & { stored: string[] } {
  const stored: string[] = [];
  return {
    stored,
    enabled: () => true,
    online: () => true,
    now: () => NOW,
    readLast: () => null,
    writeLast: (v) => stored.push(v),
    verified: async () => undefined,
    purgeExpired: vi.fn(async () => [{ type: "task", id: "a" }]),
    requestSync: vi.fn(),
    ...over,
  };
}

describe("one check", () => {
  it.each([
    ["off", { enabled: () => false }],
    ["offline", { online: () => false }],
    ["run under 24 h ago", { readLast: () => String(NOW - AT_MOST_EVERY_MS + 1) }],
  ])("does nothing when %s", async (_name, over) => {
    const d = deps(over);
    expect(await checkAutoEmpty(d)).toBe(false);
    expect(d.purgeExpired).not.toHaveBeenCalled();
  });

  it.each([null, "garbage", "-5", String(NOW - AT_MOST_EVERY_MS)])("runs when the last time reads %j", async (last) => {
    const d = deps({ readLast: () => last });
    expect(await checkAutoEmpty(d)).toBe(true);
    expect(d.stored).toEqual([String(NOW)]);
    expect(d.requestSync).toHaveBeenCalledOnce();
  });

  it("waits for the account check before purging", async () => {
    let confirm!: () => void;
    const d = deps({ verified: () => new Promise<void>((resolve) => (confirm = resolve)) });
    const run = checkAutoEmpty(d);
    await Promise.resolve();
    expect(d.purgeExpired).not.toHaveBeenCalled();
    confirm();
    expect(await run).toBe(true);
  });

  it("swallows a failure and stores no time", async () => {
    const d = deps({ purgeExpired: vi.fn(async () => Promise.reject(new Error("down"))) });
    expect(await checkAutoEmpty(d)).toBe(false);
    expect(d.stored).toEqual([]);
  });

  it("asks for no sync when nothing was purged", async () => {
    const d = deps({ purgeExpired: vi.fn(async () => []) });
    await checkAutoEmpty(d);
    expect(d.requestSync).not.toHaveBeenCalled();
    expect(d.stored).toHaveLength(1);
  });

  it("reads an unreadable time as 0", () => {
    expect([lastRunOf(null), lastRunOf("x"), lastRunOf("12")]).toEqual([0, 0, 12]);
  });
});

describe("the schedule", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("checks after 5 s, then hourly, and stops", async () => {
    const d = deps({ readLast: () => null });
    const stop = autoEmptyTrash(d);
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_MS - 1);
    expect(d.purgeExpired).toHaveBeenCalledTimes(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(d.purgeExpired).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(CHECK_EVERY_MS);
    expect(d.purgeExpired).toHaveBeenCalledTimes(2);
    stop();
    await vi.advanceTimersByTimeAsync(CHECK_EVERY_MS * 3);
    expect(d.purgeExpired).toHaveBeenCalledTimes(2);
  });
});
