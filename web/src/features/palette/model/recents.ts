// The palette's recent item keys, per account: at most 8, most recent
// first, no repeats. Unreadable content counts as empty; a failed write is
// only a lost convenience, so it is ignored.
export const RECENT_LIMIT = 8;

export interface KeyValueStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

export function readRecents(store: KeyValueStore, key: string): string[] {
  try {
    const parsed: unknown = JSON.parse(store.getItem(key) ?? "[]");
    if (!Array.isArray(parsed)) return [];
    const out: string[] = [];
    for (const entry of parsed) if (typeof entry === "string" && !out.includes(entry)) out.push(entry);
    return out.slice(0, RECENT_LIMIT);
  } catch {
    return [];
  }
}

/** Whether choosing an item with this key is remembered. */
export function remembersKey(itemKey: string): boolean {
  return !itemKey.startsWith("create:") && !itemKey.startsWith("sel:");
}

export function rememberRecent(store: KeyValueStore, key: string, itemKey: string): void {
  if (!remembersKey(itemKey)) return;
  const next = [itemKey, ...readRecents(store, key).filter((k) => k !== itemKey)].slice(0, RECENT_LIMIT);
  try {
    store.setItem(key, JSON.stringify(next));
  } catch {
    // Storage full or blocked: the list just isn't kept.
  }
}

/** The account's recent palette item keys, for pages that offer recent things of their own. */
export const RECENT_NAME = "palette.recent";
export function readPaletteRecents(store: KeyValueStore, scoped: (name: string) => string): string[] {
  return readRecents(store, scoped(RECENT_NAME));
}
