// The game keeper: once the engine has synced, it pins the account's week
// start (while the user follows the language default, whether or not ADHD
// mode is on: Metrics counts weeks by it too) and, in ADHD mode, locks
// today's quests, so every device counts the same weeks and shows the same
// three.
// One write at a time; each day is handled once per page.
import type { RecordEngine } from "../../../core/data/engine";
import { syncState, subscribeSyncState } from "../../../core/sync/state";
import { cachedLedger } from "./ledger";
import { adhdSettings, pinnedWeekStart } from "./settings";
import { chosenWeekStart, localeWeekStart } from "./weekStart";
import { lockQuests, pinWeekStart } from "./writes";

export function startGameKeeper(engine: RecordEngine, now: () => number = () => engine.now()): () => void {
  let busy = false;
  let again = false;
  const handled = new Set<string>();

  const run = async (): Promise<void> => {
    if (syncState(engine).lastSyncedAt === null) return;
    if (chosenWeekStart(engine) === null && pinnedWeekStart(engine) === null) await pinWeekStart(engine, localeWeekStart());
    const settings = adhdSettings(engine);
    if (!settings.enabled) return;
    if (!settings.quests || settings.epoch === null) return;
    const ledger = cachedLedger(engine, now());
    const date = ledger.today.date;
    if (handled.has(date)) return;
    handled.add(date);
    await lockQuests(engine, date, ledger.quests.map((q) => q.id));
  };

  const kick = (): void => {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    run()
      .catch((error: unknown) => console.error("Hollyvane: couldn't lock today's quests", error))
      .finally(() => {
        busy = false;
        if (again) {
          again = false;
          kick();
        }
      });
  };

  const offEngine = engine.subscribe(kick);
  const offSync = subscribeSyncState(engine, kick);
  kick();
  return () => {
    offEngine();
    offSync();
  };
}
