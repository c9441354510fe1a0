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
