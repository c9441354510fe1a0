// What the ready state follows on the engine: the first completed sync, a
// service that refuses this version, a lost authorisation; and, in a
// browser, another tab switching accounts.
import type { RecordEngine } from "../../core/data/engine";
import { currentLocation } from "../location/current";
import { watchLastAccount } from "../../core/storage/accounts";
import { markSynced } from "../../core/stores/carryOver";
import { dbNames, outboxName } from "../../core/storage/names";
import { syncClient } from "../../core/sync/client";
import { subscribeSyncState, syncState } from "../../core/sync/state";
import type { AppState, ReadyState } from "./states";
import { errorText } from "../../lib/errorText";

export interface EngineWatchDeps {
  setState(next: AppState): void;
  /** The state after a deleted account (its local data removed first). */
  forgetDeleted(account: string | null): Promise<AppState>;
  /** The state after any other lost authorisation: pairing (desktop) or sign-in (browser). */
  signedOut(): Promise<AppState>;
  markSynced?: (names: readonly string[]) => Promise<void>;
}


/** Runs on every engine notification and sync state change while the state is ready; returns the stop function. */
export function watchEngine(ready: ReadyState, deps: EngineWatchDeps): () => void {
  const { engine } = ready;
  const mark = deps.markSynced ?? markSynced;
  let synced = false;
  let unauthorized = false;
  let stopped = false;
  const check = (): void => {
    if (stopped) return;
    const sync = syncState(engine);
    if (!synced && sync.lastSyncedAt !== null) {
      synced = true;
      const location = currentLocation() ?? ready.location;
      const names = Object.values(dbNames(location));
      const account = engine.account ?? location.account;
      void mark(account ? [...names, outboxName(account)] : names).catch(() => undefined);
    }
    if (sync.status === "error" && sync.lastError === "update_required") {
      stopped = true;
      deps.setState({ state: "update" });
      return;
    }
    if (sync.status === "unauthorized" && !unauthorized) {
      unauthorized = true;
      const next =
        sync.lastError === "account_deleted" ? deps.forgetDeleted(ready.location.account ?? engine.account) : deps.signedOut();
      next.then(
        (state) => {
          if (!stopped) deps.setState(state);
        },
        (error: unknown) => {
          if (!stopped) deps.setState({ state: "error", message: errorText(error) });
        },
      );
    }
  };
  check();
  const stops = [engine.subscribe(check), subscribeSyncState(engine, check)];
  return () => {
    stopped = true;
    for (const stop of stops) stop();
  };
}

/**
 * A browser's tabs share the last account: another tab that switched to
 * another account quarantines this tab's replica; one that signed out makes
 * this tab sync, which ends at sign-in.
 */
export function watchOtherTabs(engine: RecordEngine, watch = watchLastAccount): () => void {
  return watch((account) => {
    if (account === engine.account) return;
    if (account !== null) syncClient(engine).stopFor(account);
    else engine.requestSync();
  });
}
