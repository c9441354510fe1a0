// The record engine over a location's cells store, syncing through the
// service and stamping with this page's own device id, with every
// feature's write hooks added. The engine lives as long as the page's
// ready state, so the hooks are never removed from it.
import { openRecordEngine } from "../../core/data/device";
import type { RecordEngine } from "../../core/data/engine";
import { openCellStore } from "../../core/stores/open";
import type { StorageLocation } from "../../core/storage/names";
import { syncTransport } from "../../core/sync/transport";
import { registerFeatures } from "./features";
import { timed } from "../../lib/timing";

export async function openEngine(location: StorageLocation): Promise<RecordEngine> {
  const engine = await openRecordEngine(openCellStore(location), syncTransport());
  timed("boot:register features", () => registerFeatures(engine));
  return engine;
}
