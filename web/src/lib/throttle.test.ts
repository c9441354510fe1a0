import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { sharedThrottle, throttleSubscribe, type NotifySource } from "./throttle";

function source() {
  const listeners = new Set<(local: boolean) => void>();
  const subscribe: NotifySource = (l) => {
    listeners.add(l);
    return () => listeners.delete(l);
  };
  return { subscribe, fire: (local: boolean) => listeners.forEach((l) => l(local)), listeners };
}

describe("throttled notifications", () => {
  let now = 0;
  beforeEach(() => {
    vi.useFakeTimers();
    now = 1000;
  });
  afterEach(() => vi.useRealTimers());
  const advance = (ms: number) => {
    now += ms;
    vi.advanceTimersByTime(ms);
  };

  it("delivers local writes at once and paces everything else", () => {
    const src = source();
    const throttled = throttleSubscribe(src.subscribe, 250, () => now);
    const seen: number[] = [];
    throttled.subscribe(() => seen.push(now));
    src.fire(false); // first pulled change: at once
    expect(seen).toEqual([1000]);
    advance(100);
    src.fire(false); // 100 ms later: waits the remaining 150 ms
    expect(seen).toEqual([1000]);
    advance(149);
    expect(seen).toEqual([1000]);
    advance(1);
    expect(seen).toEqual([1000, 1250]);
    advance(100);
    src.fire(false);
    src.fire(false); // a timer is pending: nothing more
    advance(20);
    src.fire(true); // a local write cancels the wait and delivers now
    expect(seen).toEqual([1000, 1250, 1370]);
    advance(1000);
    expect(seen).toEqual([1000, 1250, 1370]);
  });

  it("subscribes to the source with the first listener and leaves with the last", () => {
    const src = source();
    const throttled = throttleSubscribe(src.subscribe, 250, () => now);
    const a = throttled.subscribe(() => undefined);
    const b = throttled.subscribe(() => undefined);
    expect(src.listeners.size).toBe(1);
    a();
    expect(src.listeners.size).toBe(1);
    b();
    expect(src.listeners.size).toBe(0);
  });

  it("keeps one wrapper per object", () => {
    const make = vi.fn((o: { s: NotifySource }) => o.s);
    const shared = sharedThrottle(250, make);
    const o = { s: source().subscribe };
    expect(shared(o)).toBe(shared(o));
    expect(make).toHaveBeenCalledTimes(1);
  });
});
