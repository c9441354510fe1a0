// Opening the note bodies of a location at boot, and their work while the
// application is ready.
import { apiRequest, type RequestFn } from "../api/request";
import type { RecordEngine } from "../data/engine";
import { openDocStore } from "../stores/open";
import type { StorageLocation } from "../storage/names";
import { DocSync, type DocSyncOptions } from "./docSync";
import { bodyTransport } from "./transport";
import { watchNoteRecords } from "./watch";

export interface OpenBodiesOptions extends DocSyncOptions {
  /** The service calls; the page's own unless given. */
  request?: RequestFn;
}

/** Opens the location's document store; nothing is fetched or sent before `startBodies`. */
export async function openBodies(
  engine: RecordEngine,
  location: StorageLocation,
  options: OpenBodiesOptions = {},
): Promise<DocSync> {
  const store = openDocStore(location);
  return DocSync.open(store, bodyTransport(engine, options.request ?? apiRequest), options);
}

/**
 * Follows the note records and syncs what is pending; returns the stop.
 * Bodies stopped this way may be started again.
 */
export function startBodies(engine: RecordEngine, bodies: DocSync): () => void {
  bodies.start();
  const unwatch = watchNoteRecords(engine, bodies);
  bodies.syncAll().catch(() => undefined);
  let stopped = false;
  return () => {
    if (stopped) return;
    stopped = true;
    unwatch();
    bodies.stop();
  };
}
