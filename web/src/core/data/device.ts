// The device id written into stamps.
import { v4 as uuidv4 } from "uuid";
import { RecordEngine, type SyncTransport } from "./engine";
import type { TimeSource } from "./clock";
import { META, type CellStore } from "./store";

/**
 * The replica's own device id (meta key `clock_device`), created once and
 * never changed.
 */
export async function replicaDevice(store: CellStore): Promise<string> {
  const stored = await store.getMeta(META.clockDevice);
  if (typeof stored === "string" && stored) return stored;
  const id = uuidv4();
  await store.setMeta(META.clockDevice, id);
  return id;
}

let pageId: string | undefined;

/**
 * The device id this page stamps with. Several tabs may share one replica,
 * each with its own clock; were they to share one id, two tabs could issue
 * the same stamp for different values, and equal stamps mean the same write.
 * So every page stamps with an id of its own.
 */
export function pageDevice(): string {
  pageId ??= uuidv4();
  return pageId;
}

/**
 * Opens the record engine over a replica: makes sure the replica has its
 * device id, then opens the engine stamping with this page's own id.
 */
export async function openRecordEngine(
  store: CellStore,
  transport: SyncTransport,
  physical?: TimeSource,
): Promise<RecordEngine> {
  await replicaDevice(store);
  return RecordEngine.open(store, transport, pageDevice(), physical);
}
