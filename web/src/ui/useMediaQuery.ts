// One shared watcher per media query string, however many components ask.
import { createStore, useStore, type Store } from "../lib/store";

export const PHONE_QUERY = "(max-width: 767px)";

const stores = new Map<string, Store<boolean>>();

function available(): boolean {
  return typeof window !== "undefined" && typeof window.matchMedia === "function";
}

function storeOf(query: string): Store<boolean> | null {
  if (!available()) return null;
  let store = stores.get(query);
  if (!store) {
    const list = window.matchMedia(query);
    store = createStore(list.matches);
    const own = store;
    list.addEventListener("change", () => own.set(list.matches));
    stores.set(query, store);
  }
  return store;
}

const OUTSIDE_A_BROWSER = createStore(false);

/** Whether a media query matches now; false outside a browser. */
export function matchesQuery(query: string): boolean {
  return storeOf(query)?.get() ?? false;
}

export function useMediaQuery(query: string): boolean {
  return useStore(storeOf(query) ?? OUTSIDE_A_BROWSER);
}

/** The phone layout: narrower than 768 px. */
export function useIsPhone(): boolean {
  return useMediaQuery(PHONE_QUERY);
}
