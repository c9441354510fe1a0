// The record engine over a location's cells store, syncing through the
// service and stamping with this page's own device id.
import { openRecordEngine } from "../../core/data/device";
import type { RecordEngine } from "../../core/data/engine";
import { openCellStore } from "../../core/stores/open";
import type { StorageLocation } from "../../core/storage/names";
import { syncTransport } from "../../core/sync/transport";

export function openEngine(location: StorageLocation): Promise<RecordEngine> {
  return openRecordEngine(openCellStore(location), syncTransport());
}
