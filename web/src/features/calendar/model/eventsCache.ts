// The Google events of the most recently fetched date ranges, kept in the
// account's storage so that a view opened offline still shows them.
import { readJson, type NamedStorage } from "./accountStorage";
import { normalizeGoogleEvent, type GoogleEvent } from "./google";

export const EVENTS_KEY_PREFIX = "calEvents.";
export const EVENTS_INDEX = "calEvents.index";
/** Ranges kept; the least recently written goes first. */
export const MAX_CACHED_RANGES = 30;

export interface CachedRange {
  events: GoogleEvent[];
  /** The service's time of its last Google sync, as it gave it. */
  syncedAt: unknown;
  /** When this device fetched it, in ms. */
  fetchedAt: number;
}

/** The key of a range: its first date, an underscore and its last date. */
export function rangeKey(from: string, to: string): string {
  return `${from}_${to}`;
}

export function readIndex(storage: NamedStorage): string[] {
  const raw = readJson(storage, EVENTS_INDEX);
  return Array.isArray(raw) ? raw.filter((k): k is string => typeof k === "string") : [];
}

/** The cached entry of a range, or null when missing or unreadable. */
export function readCachedRange(storage: NamedStorage, key: string): CachedRange | null {
  const raw = readJson(storage, EVENTS_KEY_PREFIX + key);
  if (typeof raw !== "object" || raw === null || Array.isArray(raw)) return null;
  const o = raw as { [k: string]: unknown };
  if (!Array.isArray(o.events) || typeof o.fetchedAt !== "number" || !Number.isFinite(o.fetchedAt)) return null;
  const events: GoogleEvent[] = [];
  for (const item of o.events) {
    const event = normalizeGoogleEvent(item);
    if (event) events.push(event);
  }
  return { events, syncedAt: o.syncedAt ?? null, fetchedAt: o.fetchedAt };
}

/** Stores a fetched range as the most recent one; ranges beyond the 30 most recent are deleted. */
export function writeCachedRange(storage: NamedStorage, key: string, entry: CachedRange): void {
  try {
    const index = [key, ...readIndex(storage).filter((k) => k !== key)];
    for (const dropped of index.slice(MAX_CACHED_RANGES)) storage.remove(EVENTS_KEY_PREFIX + dropped);
    storage.write(EVENTS_INDEX, JSON.stringify(index.slice(0, MAX_CACHED_RANGES)));
    storage.write(EVENTS_KEY_PREFIX + key, JSON.stringify(entry));
  } catch {
    // A full or refused storage only costs the offline copy.
  }
}

/** Rewrites the events of every cached range in place (no change of recency). */
export function updateCachedRanges(storage: NamedStorage, change: (events: GoogleEvent[]) => GoogleEvent[] | null): void {
  try {
    for (const key of readIndex(storage)) {
      const entry = readCachedRange(storage, key);
      if (!entry) continue;
      const events = change(entry.events);
      if (events) storage.write(EVENTS_KEY_PREFIX + key, JSON.stringify({ ...entry, events }));
    }
  } catch {
    // As above.
  }
}
