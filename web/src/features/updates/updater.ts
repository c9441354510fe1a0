// The one updater of the page: created once on the desktop, its state in a
// shared store that renders the initial state until then. The flush guard
// may be installed before or after the controller exists.
import { createStore, useStore } from "../../lib/store";
import { AppUpdater } from "./model/appUpdater";
import { INITIAL_STATE, type UpdateGuard, type UpdaterDeps, type UpdaterState } from "./model/types";

const state = createStore<UpdaterState>(INITIAL_STATE);
let controller: AppUpdater | null = null;
let guard: UpdateGuard | null = null;

/** Creates the single controller (once) and starts it. `deps` defaults to the desktop shell's, loaded on demand. */
export async function startUpdater(deps?: () => Promise<UpdaterDeps>): Promise<AppUpdater> {
  if (controller) return controller;
  const load = deps ?? (async () => (await import("./updaterDeps")).desktopUpdaterDeps());
  const made = new AppUpdater(await load(), () => guard);
  if (controller) return controller;
  controller = made;
  made.subscribe(() => state.set(made.get()));
  await made.start();
  return made;
}

export function getUpdater(): AppUpdater | null {
  return controller;
}

/** The updater's state, re-rendering on every change; the initial state when there is no updater. */
export function useUpdater(): UpdaterState {
  return useStore(state);
}

/** Installs the flush run before a restart; returns its removal. */
export function setUpdateGuard(next: UpdateGuard): () => void {
  guard = next;
  return () => {
    if (guard === next) guard = null;
  };
}

/** Tests only: forgets the controller and the guard. */
export function resetUpdaterForTests(): void {
  controller?.stop();
  controller = null;
  guard = null;
  state.set(INITIAL_STATE);
}
