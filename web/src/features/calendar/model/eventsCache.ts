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
  flushCacheWrites(storage);
  const raw = readJson(storage, EVENTS_INDEX);
  return Array.isArray(raw) ? raw.filter((k): k is string => typeof k === "string") : [];
}

// The last text read or written under each name with what it reads as: going
// back to a week of thousands of events then skips parsing and checking them
// again. The stored text stays the authority; a different text is read afresh.
const parsed = new WeakMap<NamedStorage, Map<string, { text: string; range: CachedRange | null }>>();

function parsedOf(storage: NamedStorage): Map<string, { text: string; range: CachedRange | null }> {
  let known = parsed.get(storage);
  if (!known) parsed.set(storage, (known = new Map()));
  return known;
}

/** The cached entry of a range, or null when missing or unreadable. */
export function readCachedRange(storage: NamedStorage, key: string): CachedRange | null {
  // Only writes that could change what this range reads are done first: the
  // next week's read would otherwise store the last week's thousands of
  // events in the frame that draws it.
  if (waitingWritesReach(storage, key)) flushCacheWrites(storage);
  const name = EVENTS_KEY_PREFIX + key;
  const text = storage.read(name);
  const known = parsedOf(storage);
  if (text === null) {
    known.delete(name);
    return null;
  }
  const seen = known.get(name);
  if (seen && seen.text === text) return seen.range;
  const range = parseRange(text);
  known.set(name, { text, range });
  return range;
}

function parseRange(text: string): CachedRange | null {
  let raw: unknown;
  try {
    raw = JSON.parse(text) as unknown;
  } catch {
    return null;
  }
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
  flushCacheWrites(storage);
  storeRange(storage, key, entry);
}

// Writes handed over by writeCachedRangeSoon, per storage, oldest first. Every
// read or write of the cache does them first, so no reader sees the cache
// without them; they are dropped when the storage's account changed meanwhile.
const pending = new Map<NamedStorage, { scope: string; key: string; entry: CachedRange }[]>();

/**
 * As writeCachedRange, but in idle time: stringifying and storing thousands of
 * events would otherwise hold up the frame of a new week. A later write of the
 * same range replaces a waiting one.
 */
export function writeCachedRangeSoon(storage: NamedStorage, key: string, entry: CachedRange, later: (run: () => void) => void = whenIdle): void {
  let queue = pending.get(storage);
  if (!queue) pending.set(storage, (queue = []));
  const first = queue.length === 0;
  const at = queue.findIndex((w) => w.key === key);
  if (at >= 0) queue.splice(at, 1);
  queue.push({ scope: storage.scope(), key, entry });
  if (first) later(() => flushCacheWrites(storage));
}

/**
 * Whether the writes waiting for a storage could change what a read of the
 * range finds: a write of the range itself, or enough writes of others to
 * push it out of the most recent ranges (each written range goes first).
 */
function waitingWritesReach(storage: NamedStorage, key: string): boolean {
  const queue = pending.get(storage);
  if (!queue) return false;
  const scope = storage.scope();
  const waiting = queue.filter((w) => w.scope === scope);
  if (waiting.some((w) => w.key === key)) return true;
  if (waiting.length === 0) return false;
  const raw = readJson(storage, EVENTS_INDEX);
  const at = Array.isArray(raw) ? raw.indexOf(key) : -1;
  return at >= 0 && at + waiting.length >= MAX_CACHED_RANGES;
}

/** Does the writes still waiting for a storage. */
export function flushCacheWrites(storage: NamedStorage): void {
  const queue = pending.get(storage);
  if (!queue) return;
  pending.delete(storage);
  const scope = storage.scope();
  for (const w of queue) if (w.scope === scope) storeRange(storage, w.key, w.entry);
}

/** Idle time a write waits for: storing a week of thousands of events takes tens of ms. */
export const IDLE_ROOM_MS = 20;
/** Idle periods too short for it passed over before the write goes ahead anyway. */
export const IDLE_TRIES = 20;

/**
 * Runs `run` in idle time after the next frame: a reply that lands while a
 * new week is drawn would otherwise find the idle time before that week's
 * frame. Short idle periods between busy frames are passed over, a few times,
 * and the browser's timeout still bounds the wait.
 */
export function whenIdle(run: () => void): void {
  if (typeof requestIdleCallback !== "function") {
    setTimeout(run, 0);
    return;
  }
  let tries = 0;
  const attempt = (deadline: IdleDeadline): void => {
    if (deadline.didTimeout || deadline.timeRemaining() >= IDLE_ROOM_MS || ++tries >= IDLE_TRIES) run();
    else requestIdleCallback(attempt, { timeout: 2000 });
  };
  const idle = (): void => void requestIdleCallback(attempt, { timeout: 2000 });
  if (typeof requestAnimationFrame === "function") requestAnimationFrame(() => setTimeout(idle, 0));
  else idle();
}

function storeRange(storage: NamedStorage, key: string, entry: CachedRange): void {
  try {
    const index = [key, ...readIndex(storage).filter((k) => k !== key)];
    for (const dropped of index.slice(MAX_CACHED_RANGES)) storage.remove(EVENTS_KEY_PREFIX + dropped);
    storage.write(EVENTS_INDEX, JSON.stringify(index.slice(0, MAX_CACHED_RANGES)));
    writeRange(storage, key, entry);
  } catch {
    // A full or refused storage only costs the offline copy.
  }
}

/** Rewrites the events of every cached range in place (no change of recency). */
export function updateCachedRanges(storage: NamedStorage, change: (events: GoogleEvent[]) => GoogleEvent[] | null): void {
  flushCacheWrites(storage);
  try {
    for (const key of readIndex(storage)) {
      const entry = readCachedRange(storage, key);
      if (!entry) continue;
      const events = change(entry.events);
      if (events) writeRange(storage, key, { ...entry, events });
    }
  } catch {
    // As above.
  }
}

function writeRange(storage: NamedStorage, key: string, entry: CachedRange): void {
  const name = EVENTS_KEY_PREFIX + key;
  const text = JSON.stringify(entry);
  const known = parsedOf(storage);
  // Forgotten first, so a refused write leaves no entry that claims the text.
  known.delete(name);
  storage.write(name, text);
  if (readsBackAsIs(entry)) known.set(name, { text, range: { events: [...entry.events], syncedAt: entry.syncedAt ?? null, fetchedAt: entry.fetchedAt } });
}

/** The events are checked ones already; only a field left undefined (absent once read back) or an unreadable time would differ. */
function readsBackAsIs(entry: CachedRange): boolean {
  if (!Number.isFinite(entry.fetchedAt)) return false;
  return entry.events.every((e) => Object.values(e).every((v) => v !== undefined));
}
