import { describe, expect, it } from "vitest";
import { openTestEngine } from "../../../tasks/testing/engine";
import { SPRINT_NOW, writeSprint } from "../../testing/sprints";
import { knownSprints } from "./known";

describe("known sprints", () => {
  it("lists live sprints that were not folded, with their state, and keeps the list while nothing changes", async () => {
    const engine = await openTestEngine({ now: () => SPRINT_NOW });
    await writeSprint(engine, "sprint-all-2025-03-03", { name: "Sprint 1", start: "2025-03-03", end: "2025-03-16" });
    await writeSprint(engine, "sprint-all-2025-02-17", { name: "Sprint 0", start: "2025-02-17", end: "2025-03-02", closed_at: 1 });
    await writeSprint(engine, "old", { board_id: "home", start: "2025-03-03", end: "2025-03-16", merged_into: "sprint-all-2025-03-03", closed_at: 1 });
    await writeSprint(engine, "gone", { start: "2025-03-17", end: "2025-03-30", deleted_at: 1 });
    const list = knownSprints(engine);
    expect(list).toEqual([
      { id: "sprint-all-2025-02-17", name: "Sprint 0", start: "2025-02-17", end: "2025-03-02", done: true },
      { id: "sprint-all-2025-03-03", name: "Sprint 1", start: "2025-03-03", end: "2025-03-16", done: false },
    ]);
    await engine.set("task", "t", { title: "t", deleted_at: null });
    expect(knownSprints(engine)).toBe(list);
  });
});
