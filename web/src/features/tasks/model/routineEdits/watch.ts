// Running the migration of older repeating data when the app is ready and
// after every completed sync, so data pulled from other devices follows.
import type { RecordEngine } from "../../../../core/data/engine";
import { subscribeSyncState, syncState } from "../../../../core/sync/state";
import { engineToday, plainEngine } from "../engineAccess";
import { migrateRoutines, routineMigrationPending } from "./migrate";

const running = new WeakMap<RecordEngine, Promise<void>>();

/** One pass at a time per engine; a request during a pass gets the running one. Never rejects. */
export function runRoutineMigration(engine: RecordEngine): Promise<void> {
  const base = plainEngine(engine);
  const held = running.get(base);
  if (held) return held;
  const pass: Promise<void> = Promise.resolve()
    .then(async () => {
      if (!routineMigrationPending(base)) return;
      await migrateRoutines(base, engineToday(base));
    })
    .catch((error: unknown) => {
      console.warn("Hollyvane: the routine migration failed; it will run again after the next sync", error);
    })
    .finally(() => {
      if (running.get(base) === pass) running.delete(base);
    });
  running.set(base, pass);
  return pass;
}

/** Runs a pass now and after each change of the replica's last-sync time. Returns a function that stops watching. */
export function watchRoutineMigration(engine: RecordEngine): () => void {
  const base = plainEngine(engine);
  let lastSync = syncState(base).lastSyncedAt;
  void runRoutineMigration(base);
  return subscribeSyncState(base, () => {
    const { lastSyncedAt } = syncState(base);
    if (lastSyncedAt === lastSync) return;
    lastSync = lastSyncedAt;
    void runRoutineMigration(base);
  });
}
