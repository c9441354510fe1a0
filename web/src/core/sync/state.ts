// The sync client's state per replica: status, last error and sync, the
// hold on pushes, the quarantine and the account confirmation. Only the
// sync module writes it (lint keeps `changeSyncState` to core/sync and to
// tests); everyone else reads it and may subscribe. Its changes are also
// announced through the engine, as any change the frame shows.
import { createStore, type Store } from "../../lib/store";
import type { RecordEngine } from "../data/engine";

export type SyncStatus = "idle" | "syncing" | "offline" | "unauthorized" | "error" | "quarantined";

/** Pushes are held after the service asked us to slow down or ran out of room. */
export interface Hold {
  reason: "rate" | "quota";
  until: number;
}

export interface SyncState {
  readonly status: SyncStatus;
  readonly lastError: string | null;
  readonly lastSyncedAt: number | null;
  readonly hold: Hold | null;
  /** Set once the replica is found to belong to another account; nothing syncs after. */
  readonly quarantine: Error | null;
  /** Whether the service confirmed the replica's account in this page's life, and when. */
  readonly confirmed: boolean;
  readonly verifiedAt: number;
  /** The run in progress, if any. */
  readonly running: Promise<void> | null;
}

export const INITIAL_SYNC_STATE: SyncState = {
  status: "idle",
  lastError: null,
  lastSyncedAt: null,
  hold: null,
  quarantine: null,
  confirmed: false,
  verifiedAt: 0,
  running: null,
};

const states = new WeakMap<RecordEngine, Store<SyncState>>();

function storeOf(engine: RecordEngine): Store<SyncState> {
  let store = states.get(engine);
  if (!store) {
    store = createStore(INITIAL_SYNC_STATE);
    states.set(engine, store);
  }
  return store;
}

/** The engine's sync state now. */
export function syncState(engine: RecordEngine): SyncState {
  return storeOf(engine).get();
}

/** Calls `listener` after each change of the engine's sync state; returns the unsubscribe. */
export function subscribeSyncState(engine: RecordEngine, listener: () => void): () => void {
  return storeOf(engine).subscribe(listener);
}

/** The sync module's writer (and tests'): changes some fields of the state. */
export function changeSyncState(engine: RecordEngine, change: Partial<SyncState>): void {
  storeOf(engine).update((state) => ({ ...state, ...change }));
}
