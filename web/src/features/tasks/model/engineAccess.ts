// How the tasks model reaches the record engine: caches of derived views, and
// the plain engine behind an undo recording.
import type { RecordEngine } from "../../../core/data/engine";
import { plainEngine } from "../../../core/data/undo";
import { localDateOf } from "../../../lib/dates/calendar";

/** The engine itself, also when given an undo recording's view; writes on it are not recorded for undo. */
export { plainEngine };

interface Entry {
  key: string;
  value: unknown;
}

const caches = new WeakMap<RecordEngine, Map<string, Entry>>();

/**
 * A value derived from the engine's records, rebuilt only when `key` changes
 * (callers build the key from `recordsVersionOf` of the types they read).
 */
export function cached<T>(engine: RecordEngine, name: string, key: string, build: () => T): T {
  const base = plainEngine(engine);
  let map = caches.get(base);
  if (!map) {
    map = new Map();
    caches.set(base, map);
  }
  const hit = map.get(name);
  if (hit && hit.key === key) return hit.value as T;
  const value = build();
  map.set(name, { key, value });
  return value;
}

/** A cache key over the versions of some record types. */
export function versionsOf(engine: RecordEngine, ...types: string[]): string {
  return types.map((t) => engine.recordsVersionOf(t)).join(":");
}

/** Today's local date from the engine's corrected clock. */
export function engineToday(engine: RecordEngine): string {
  return localDateOf(engine.now());
}
