// React access to the record engine, re-rendering through the shared throttle.
import { createContext, useCallback, useContext, useSyncExternalStore } from "react";
import type { RecordEngine } from "../core/data/engine";
import { sharedThrottle } from "../lib/throttle";

/** The pace at which components follow the engine, note bodies and attachments. */
export const RENDER_INTERVAL = 250;

export const EngineContext = createContext<RecordEngine | null>(null);

/** The engine's throttled notifications, one wrapper per engine. */
export const engineUpdates = sharedThrottle(RENDER_INTERVAL, (engine: RecordEngine) => (listener) =>
  engine.subscribe(listener),
);

const never = (): (() => void) => () => undefined;

function useThrottledVersion(engine: RecordEngine | null, active: boolean, read: (e: RecordEngine) => number): void {
  const subscribe = useCallback(
    (listener: () => void) => (engine && active ? engineUpdates(engine).subscribe(listener) : never()),
    [engine, active],
  );
  const snapshot = (): number => (engine && active ? read(engine) : 0);
  useSyncExternalStore(subscribe, snapshot, snapshot);
}

/** The engine; re-renders on every change (throttled) unless `subscribe` is false. */
export function useEngine(subscribe = true): RecordEngine {
  const engine = useContext(EngineContext);
  useThrottledVersion(engine, subscribe, (e) => e.version);
  if (!engine) throw new Error("useEngine outside EngineContext");
  return engine;
}

/** The engine; re-renders only when records change (throttled), not on sync status. */
export function useEngineRecords(): RecordEngine {
  const engine = useContext(EngineContext);
  useThrottledVersion(engine, true, (e) => e.recordsVersion);
  if (!engine) throw new Error("useEngineRecords outside EngineContext");
  return engine;
}

/**
 * One value read from the engine, re-rendering (throttled) only when that
 * value changes: a page that shows one setting needn't redo its render on
 * every record an import or a sync writes. `read` must return a primitive or
 * a reference that stays the same while its inputs do.
 */
export function useEngineValue<T>(read: (engine: RecordEngine) => T): T {
  const engine = useContext(EngineContext);
  if (!engine) throw new Error("useEngineValue outside EngineContext");
  const subscribe = useCallback((listener: () => void) => engineUpdates(engine).subscribe(listener), [engine]);
  const snapshot = (): T => read(engine);
  return useSyncExternalStore(subscribe, snapshot, snapshot);
}
