// The record engine over a location's cells store, syncing through the
// service and stamping with this page's own device id.
import { openRecordEngine } from "../data/device";
import type { RecordEngine } from "../data/engine";
import { openCellStore } from "../data/stores/open";
import type { StorageLocation } from "../storage/names";
import { syncTransport } from "../sync/transport";

export function openEngine(location: StorageLocation): Promise<RecordEngine> {
  return openRecordEngine(openCellStore(location), syncTransport());
}
