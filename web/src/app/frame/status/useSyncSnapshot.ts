// The sync snapshot of the engine, the note bodies and the uploads, followed
// live; and the offline clock of the offline banner.
import { useCallback, useEffect, useState, useSyncExternalStore } from "react";
import { subscribeSyncState, syncState, type SyncStatus } from "../../../core/sync/state";
import { useEngine } from "../../../bindings/engineContext";
import { useOnline } from "../../../bindings/env";
import { OFFLINE_BANNER_DELAY, offlineSince, settledStatus } from "./banners";
import { snapshotOf, type SyncSnapshot } from "./snapshot";
import { useSyncSources, type SyncSources } from "./sources";

export function useSyncSnapshot(): { snapshot: SyncSnapshot; sources: SyncSources } {
  const engine = useEngine();
  const subscribe = useCallback((listener: () => void) => subscribeSyncState(engine, listener), [engine]);
  const read = useCallback(() => syncState(engine), [engine]);
  const sync = useSyncExternalStore(subscribe, read, read);
  const sources = useSyncSources();
  const online = useOnline();
  return { snapshot: snapshotOf(sync, engine, sources, online), sources };
}

/** Whether the page has been offline for the banner's 30 seconds. */
export function useOfflineLong(status: SyncStatus, online: boolean, now: () => number = Date.now): boolean {
  const [settled, setSettled] = useState<SyncStatus>("idle");
  const nextSettled = settledStatus(settled, status);
  if (nextSettled !== settled) setSettled(nextSettled);
  const offlineNow = !online || nextSettled === "offline";
  const [since, setSince] = useState<number | null>(null);
  const start = offlineSince(since, offlineNow, now());
  if (start !== since) setSince(start);
  const [, wake] = useState(0);
  useEffect(() => {
    if (start === null) return;
    const left = start + OFFLINE_BANNER_DELAY - now();
    if (left <= 0) return;
    const timer = setTimeout(() => wake((n) => n + 1), left);
    return () => clearTimeout(timer);
  }, [start, now]);
  return start !== null && now() - start >= OFFLINE_BANNER_DELAY;
}
