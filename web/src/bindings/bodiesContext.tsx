// React access to the note bodies. Lists and previews follow the bodies
// through the shared 250 ms throttle; an editor follows its own document.
import { createContext, useCallback, useContext, useSyncExternalStore } from "react";
import type * as Y from "yjs";
import { sharedThrottle } from "../lib/throttle";
import { RENDER_INTERVAL } from "./engineContext";
import type { DocSync } from "../core/bodies/docSync";

export const BodiesContext = createContext<DocSync | null>(null);

const OUTSIDE = "useBodies outside BodiesContext";

/** The bodies' notifications, throttled, one wrapper per DocSync. */
export const bodiesUpdates = sharedThrottle(RENDER_INTERVAL, (bodies: DocSync) => (listener) =>
  bodies.subscribe(listener),
);

const never = (): (() => void) => () => undefined;

function useBodiesState(active: boolean): { bodies: DocSync | null; version: number } {
  const bodies = useContext(BodiesContext);
  const subscribe = useCallback(
    (listener: () => void) => (bodies && active ? bodiesUpdates(bodies).subscribe(listener) : never()),
    [bodies, active],
  );
  const snapshot = (): number => (bodies && active ? bodies.version : 0);
  const version = useSyncExternalStore(subscribe, snapshot, snapshot);
  return { bodies, version };
}

/** The note bodies; re-renders on their changes (throttled) unless `subscribe` is false. */
export function useBodies(subscribe = true): DocSync {
  const { bodies } = useBodiesState(subscribe);
  if (!bodies) throw new Error(OUTSIDE);
  return bodies;
}

/** The note bodies and a counter that rises with their changes (throttled). */
export function useBodiesVersion(): { bodies: DocSync; version: number } {
  const { bodies, version } = useBodiesState(true);
  if (!bodies) throw new Error(OUTSIDE);
  return { bodies, version };
}

/** Re-renders on every update of one document; returns a counter of its updates. */
export function useDocUpdates(doc: Y.Doc | null | undefined): number {
  const subscribe = useCallback(
    (listener: () => void) => {
      if (!doc) return () => undefined;
      const onUpdate = (): void => {
        counts.set(doc, (counts.get(doc) ?? 0) + 1);
        listener();
      };
      doc.on("update", onUpdate);
      return () => doc.off("update", onUpdate);
    },
    [doc],
  );
  const snapshot = (): number => (doc ? (counts.get(doc) ?? 0) : 0);
  return useSyncExternalStore(subscribe, snapshot, snapshot);
}

/** Updates seen per document while some component follows it. */
const counts = new WeakMap<Y.Doc, number>();
