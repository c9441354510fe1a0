// Opening the note bodies of a location at boot.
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

/** Opens the location's document store, follows the note records and syncs what is pending. */
export async function openBodies(
  engine: RecordEngine,
  location: StorageLocation,
  options: OpenBodiesOptions = {},
): Promise<DocSync> {
  const store = openDocStore(location);
  const bodies = await DocSync.open(store, bodyTransport(engine, options.request ?? apiRequest), options);
  bodies.onClose(watchNoteRecords(engine, bodies));
  bodies.syncAll().catch(() => undefined);
  return bodies;
}
