import { describe, expect, it, vi } from "vitest";
import { createStore } from "./store";

describe("createStore", () => {
  it("tells each listener of a change once, and of no change at all", () => {
    const store = createStore({ n: 1 });
    const heard = vi.fn();
    const stop = store.subscribe(heard);
    const same = store.get();
    store.set(same);
    expect(heard).not.toHaveBeenCalled();
    store.update((s) => ({ n: s.n + 1 }));
    expect([store.get().n, heard.mock.calls.length]).toEqual([2, 1]);
    stop();
    store.set({ n: 3 });
    expect(heard).toHaveBeenCalledTimes(1);
  });

  it("a listener that unsubscribes another while being told does not skip or break the round", () => {
    const store = createStore(0);
    const calls: string[] = [];
    let stopB = (): void => undefined;
    store.subscribe(() => {
      calls.push("a");
      stopB();
    });
    stopB = store.subscribe(() => calls.push("b"));
    store.set(1);
    store.set(2);
    expect(calls).toEqual(["a", "b", "a"]);
  });

  it("watches only while someone listens, and starts again for a later listener", () => {
    const started = vi.fn();
    const stopped = vi.fn();
    const store = createStore(0, {
      watch: (s) => {
        started();
        s.set(s.get() + 10);
        return stopped;
      },
    });
    const heard = vi.fn();
    const a = store.subscribe(heard);
    const b = store.subscribe(() => undefined);
    expect([started.mock.calls.length, store.get(), heard.mock.calls.length]).toEqual([1, 10, 0]);
    a();
    a();
    expect(stopped).not.toHaveBeenCalled();
    b();
    expect(stopped).toHaveBeenCalledTimes(1);
    store.subscribe(() => undefined);
    expect([started.mock.calls.length, store.get()]).toEqual([2, 20]);
  });
});
