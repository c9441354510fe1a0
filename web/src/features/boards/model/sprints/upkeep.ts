// Keeping sprints going: after each sync the board sprints of older versions
// are folded in, and when a board shows, the next sprint is made on the
// cadence. Automatic creation waits for the first sync, so a device that has
// not yet heard of the account's sprints does not add one of its own.
import type { RecordEngine } from "../../../../core/data/engine";
import { plainEngine } from "../../../../core/data/undo";
import { subscribeSyncState, syncState } from "../../../../core/sync/state";
import { engineToday } from "../../../tasks";
import { autoCreateSprint } from "./operations";
import { runSharingPass } from "./sharing";

function sharingQuietly(engine: RecordEngine, today: string): Promise<void> {
  return runSharingPass(engine, today).catch((error: unknown) => {
    console.warn("Hollyvane: sharing sprints failed; it runs again after the next sync", error);
  });
}

/** The sharing pass, then automatic creation; nothing before the engine has synced once. */
export async function sprintUpkeep(given: RecordEngine, today: string): Promise<string | null> {
  const engine = plainEngine(given);
  if (syncState(engine).lastSyncedAt === null) return null;
  await sharingQuietly(engine, today);
  return autoCreateSprint(engine, today);
}

/** Runs the sharing pass on the first sync and after each later one; returns the stop. */
export function watchSprintSharing(given: RecordEngine): () => void {
  const engine = plainEngine(given);
  let last = syncState(engine).lastSyncedAt;
  if (last !== null) void sharingQuietly(engine, engineToday(engine));
  return subscribeSyncState(engine, () => {
    const { lastSyncedAt } = syncState(engine);
    if (lastSyncedAt === last || lastSyncedAt === null) return;
    last = lastSyncedAt;
    void sharingQuietly(engine, engineToday(engine));
  });
}
