import { describe, expect, it } from "vitest";
import { changeSyncState } from "../../../../core/sync/state";
import { openTestEngine } from "../../../tasks/testing/engine";
import { SPRINT_NOW, sprintOf, writeProject, writeSprint } from "../../testing/sprints";
import { liveSprints } from "./record";
import { sprintUpkeep, watchSprintSharing } from "./upkeep";

const TODAY = "2025-03-05";

describe("sprint upkeep", () => {
  it("waits for the first sync, then shares board sprints before creating the next one", async () => {
    const engine = await openTestEngine({ now: () => SPRINT_NOW });
    await writeProject(engine, "work");
    await writeSprint(engine, "old", { board_id: "work", start: "2025-03-03", end: "2025-03-16", name: "Build" });
    expect(await sprintUpkeep(engine, TODAY)).toBeNull();
    expect(liveSprints(engine).map((s) => s.id)).toEqual(["old"]);

    changeSyncState(engine, { lastSyncedAt: SPRINT_NOW });
    // The board sprint became this slot's shared sprint, so nothing new is made.
    expect(await sprintUpkeep(engine, TODAY)).toBeNull();
    expect(sprintOf(engine, "old").mergedInto).toBe("sprint-all-2025-03-03");
    expect(sprintOf(engine, "sprint-all-2025-03-03").name).toBe("Build");
    expect(await sprintUpkeep(engine, "2025-03-17")).toBe("sprint-all-2025-03-17");
  });

  it("shares after each sync", async () => {
    const engine = await openTestEngine({ now: () => SPRINT_NOW });
    const stop = watchSprintSharing(engine);
    await writeSprint(engine, "old", { board_id: "inbox", start: "2025-03-03", end: "2025-03-16" });
    changeSyncState(engine, { lastSyncedAt: SPRINT_NOW });
    await expect.poll(() => sprintOf(engine, "old").mergedInto).not.toBeNull();
    stop();
  });
});
