// The game keeper: nothing before the first sync; after it, today's quests
// are locked once and the week start is pinned for the account.
import { describe, expect, it } from "vitest";
import { changeSyncState } from "../../../core/sync/state";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { startGameKeeper } from "./keeper";
import { cachedLedger } from "./ledger";
import { adhdSection, gameSettingsFields, pinnedWeekStart, questLock } from "./settings";

const settle = () => new Promise((r) => setTimeout(r, 0));

describe("game keeper", () => {
  it("locks today's draw and pins the week start only after the first sync", async () => {
    const clock = manualClock(Date.UTC(2026, 2, 10, 9));
    const engine = await openTestEngine({ now: clock.now });
    await adhdSection.set(engine, { enabled: true, epoch: clock.now() - 86400000 });
    const stop = startGameKeeper(engine);
    await settle();
    const today = cachedLedger(engine, clock.now()).today.date;
    expect(questLock(gameSettingsFields(engine), today)).toBeNull();
    expect(pinnedWeekStart(engine)).toBeNull();

    changeSyncState(engine, { lastSyncedAt: clock.now() });
    for (let i = 0; i < 5; i++) await settle();
    const drawn = cachedLedger(engine, clock.now()).quests.map((q) => q.id);
    expect(drawn).toHaveLength(3);
    expect(questLock(gameSettingsFields(engine), today)).toEqual(drawn);
    expect(pinnedWeekStart(engine)).not.toBeNull();
    stop();
  });

  it("leaves a day another device locked as it is", async () => {
    const clock = manualClock(Date.UTC(2026, 2, 10, 9));
    const engine = await openTestEngine({ now: clock.now });
    await adhdSection.set(engine, { enabled: true, epoch: clock.now() - 86400000 });
    const today = cachedLedger(engine, clock.now()).today.date;
    await engine.set("setting", "game", { [`quests_${today.replace(/-/g, "")}`]: ["frog"] });
    changeSyncState(engine, { lastSyncedAt: clock.now() });
    const stop = startGameKeeper(engine);
    for (let i = 0; i < 5; i++) await settle();
    expect(questLock(gameSettingsFields(engine), today)).toEqual(["frog"]);
    stop();
  });

  it("pins the week start after the first sync with ADHD mode off too, and locks no quests", async () => {
    const clock = manualClock(Date.UTC(2026, 2, 10, 9));
    const engine = await openTestEngine({ now: clock.now });
    changeSyncState(engine, { lastSyncedAt: clock.now() });
    const stop = startGameKeeper(engine);
    for (let i = 0; i < 5; i++) await settle();
    expect(pinnedWeekStart(engine)).not.toBeNull();
    const today = cachedLedger(engine, clock.now()).today.date;
    expect(questLock(gameSettingsFields(engine), today)).toBeNull();
    stop();
  });
});
