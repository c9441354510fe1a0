// Shared state outside React: one value, replaced (never changed in place)
// by `set`, and listeners told of each change. Components read it with
// `useStore`; everything else with `get` and `subscribe`.
import { useSyncExternalStore } from "react";

export interface Store<T> {
  get(): T;
  /** Replaces the value; listeners hear of it unless it is the same value. */
  set(next: T): void;
  /** Replaces the value with one made from the current value. */
  update(change: (current: T) => T): void;
  subscribe(listener: () => void): () => void;
}

export interface StoreOptions<T> {
  /**
   * Starts whatever feeds the store when its first listener subscribes
   * (event listeners, say); what it returns runs once the last one leaves.
   */
  watch?: (store: Store<T>) => () => void;
}

export function createStore<T>(initial: T, options: StoreOptions<T> = {}): Store<T> {
  let value = initial;
  const listeners = new Set<() => void>();
  let unwatch: (() => void) | null = null;

  const store: Store<T> = {
    get: () => value,
    set(next) {
      if (Object.is(next, value)) return;
      value = next;
      for (const listener of [...listeners]) listener();
    },
    update(change) {
      store.set(change(value));
    },
    subscribe(listener) {
      // The watcher starts before the listener is added: its first reading is no change to report.
      if (listeners.size === 0 && options.watch) unwatch = options.watch(store);
      listeners.add(listener);
      return () => {
        if (!listeners.delete(listener) || listeners.size > 0) return;
        unwatch?.();
        unwatch = null;
      };
    },
  };
  return store;
}

/** The store's value; re-renders when it changes. */
export function useStore<T>(store: Store<T>): T {
  return useSyncExternalStore(store.subscribe, store.get, store.get);
}
