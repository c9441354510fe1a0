// The list's per-account choices kept on this device: the sort mode (shared
// by every list and by the moves) and the collapsed folders.
import { readKey, scopedKey, writeKey } from "../../../../core/storage";
import { createStore, type Store } from "../../../../lib/store";
import type { TreeSort } from "../tree";

export const SORT_KEY = "notes.sort";
export const COLLAPSED_KEY = "notes.collapsed";

export const SORT_LABELS: Record<TreeSort, string> = { manual: "Manual", name: "Name (A–Z)", edited: "Last edited" };

/** Anything but a known mode reads as manual. */
export function readSort(raw: string | null): TreeSort {
  return raw === "name" || raw === "edited" ? raw : "manual";
}

/** A JSON array of folder ids; anything else reads as none collapsed. */
export function readCollapsed(raw: string | null): Set<string> {
  if (raw === null) return new Set();
  try {
    const parsed: unknown = JSON.parse(raw);
    return new Set(Array.isArray(parsed) ? parsed.filter((v): v is string => typeof v === "string") : []);
  } catch {
    return new Set();
  }
}

const sortStores = new Map<string, Store<TreeSort>>();

/** The sort mode of the current account, cached per storage key and saved on every change. */
export function sortStore(): Store<TreeSort> {
  const key = scopedKey(SORT_KEY);
  let store = sortStores.get(key);
  if (!store) {
    store = createStore<TreeSort>(readSort(readKey(key)));
    store.subscribe(() => void writeKey(key, store!.get()));
    sortStores.set(key, store);
  }
  return store;
}

export function loadCollapsed(): Set<string> {
  return readCollapsed(readKey(scopedKey(COLLAPSED_KEY)));
}

export function saveCollapsed(ids: ReadonlySet<string>): void {
  writeKey(scopedKey(COLLAPSED_KEY), JSON.stringify([...ids]));
}
