// Whether deleting forever is possible: the browser reports a connection and
// the sync is not offline, signed out or quarantined.
import { useCallback, useSyncExternalStore } from "react";
import { useEngine } from "../../../bindings/engineContext";
import { useOnline } from "../../../bindings/env";
import { subscribeSyncState, syncState, type SyncStatus } from "../../../core/sync/state";

const CUT_OFF: readonly SyncStatus[] = ["offline", "unauthorized", "quarantined"];

export function useTrashOnline(): boolean {
  const engine = useEngine(false);
  const browserOnline = useOnline();
  const subscribe = useCallback((listener: () => void) => subscribeSyncState(engine, listener), [engine]);
  const status = useSyncExternalStore(subscribe, () => syncState(engine).status);
  return browserOnline && !CUT_OFF.includes(status);
}
