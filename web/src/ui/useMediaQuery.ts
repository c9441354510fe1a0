// One shared watcher per media query string, however many components ask.
import { useSyncExternalStore } from "react";

export const PHONE_QUERY = "(max-width: 767px)";

interface Watcher {
  list: MediaQueryList;
  listeners: Set<() => void>;
}

const watchers = new Map<string, Watcher>();

function watcher(query: string): Watcher | null {
  if (typeof window === "undefined" || typeof window.matchMedia !== "function") return null;
  let w = watchers.get(query);
  if (!w) {
    const list = window.matchMedia(query);
    const entry: Watcher = { list, listeners: new Set() };
    list.addEventListener("change", () => {
      for (const l of [...entry.listeners]) l();
    });
    watchers.set(query, entry);
    w = entry;
  }
  return w;
}

/** Whether a media query matches now; false outside a browser. */
export function matchesQuery(query: string): boolean {
  return watcher(query)?.list.matches ?? false;
}

export function useMediaQuery(query: string): boolean {
  return useSyncExternalStore(
    (onChange) => {
      const w = watcher(query);
      if (!w) return () => {};
      w.listeners.add(onChange);
      return () => w.listeners.delete(onChange);
    },
    () => matchesQuery(query),
    () => false,
  );
}

/** The phone layout: narrower than 768 px. */
export function useIsPhone(): boolean {
  return useMediaQuery(PHONE_QUERY);
}
