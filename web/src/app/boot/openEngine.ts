// The record engine over a location's cells store, syncing through the
// service and stamping with this page's own device id, with every
// feature's write hooks added. The engine lives as long as the page's
// ready state, so the hooks are never removed from it.
import { openRecordEngine } from "../../core/data/device";
import type { RecordEngine } from "../../core/data/engine";
import { noteCellsAhead, openCellStore, type CellsReadAhead } from "../../core/stores/open";
import type { StorageLocation } from "../../core/storage/names";
import { syncTransport } from "../../core/sync/transport";
import { timed } from "../../lib/timing";

export async function openEngine(location: StorageLocation, ahead: CellsReadAhead | null = null): Promise<RecordEngine> {
  // The features' code is most of the page's: it loads and runs while the
  // cells are read instead of before boot begins.
  const features = import("./features");
  const engine = await openRecordEngine(ahead?.take(location) ?? openCellStore(location), syncTransport());
  const { registerFeatures } = await features;
  timed("boot:register features", () => registerFeatures(engine));
  noteCellsAhead(location);
  return engine;
}
