// What the trash runs while the app is ready: the notice for writes to
// records deleted forever, and the automatic empty.
import { serviceApi, type ServiceApi } from "../../core/api/service";
import type { RecordEngine } from "../../core/data/engine";
import { readKey, writeKey } from "../../core/storage/access";
import { DEVICE_KEYS, deviceKey } from "../../core/storage/keys";
import { syncClient } from "../../core/sync/client";
import { toast } from "../../ui";
import { notesSettings } from "../notes";
import { autoEmptyTrash } from "./model/autoEmpty";
import { purgeItems } from "./model/purge";
import { watchRefusals } from "./model/refusals";

const LAST_RUN_KEY = deviceKey(DEVICE_KEYS.trashAutoEmptyAt);

/** Starts the trash's watchers on the engine; returns their stop. */
export function startTrash(engine: RecordEngine, api: Pick<ServiceApi, "purgeTrash"> = serviceApi): () => void {
  const stops = [
    watchRefusals(engine, (notice) => toast({ ...notice, tone: "danger" })),
    autoEmptyTrash({
      enabled: () => notesSettings.get(engine).trashAutoEmpty,
      online: () => typeof navigator === "undefined" || navigator.onLine !== false,
      now: () => Date.now(),
      readLast: () => readKey(LAST_RUN_KEY),
      writeLast: (value) => void writeKey(LAST_RUN_KEY, value),
      verified: () => syncClient(engine).verified(),
      purgeExpired: () => purgeItems(engine, "expired", api),
      requestSync: () => engine.requestSync(),
    }),
  ];
  return () => {
    for (const stop of stops.reverse()) stop();
  };
}
