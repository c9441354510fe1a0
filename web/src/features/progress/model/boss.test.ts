import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import { recordUndo } from "../../../core/data/undo";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { bossCandidates } from "./boss";
import { gameData } from "./gameData";
import { buildLedger } from "./ledger";
import { adhdSection } from "./settings";
import { setBoss } from "./writes";

const T0 = Date.UTC(2026, 2, 10, 9, 0); // a Tuesday; its week starts Monday 2026-03-09
const WEEK = "2026-03-09";
const opts = { tz: "UTC", weekStart: 1 };

async function setup() {
  const engine = await openTestEngine({ now: manualClock(T0).now });
  await adhdSection.set(engine, { enabled: true, epoch: T0 - 86400000 });
  return engine;
}

async function task(engine: RecordEngine, id: string, fields: Record<string, unknown> = {}) {
  await engine.set("task", id, { title: id, project_id: null, priority: 4, created_at: T0 - 1000, deleted_at: null, done: false, ...fields });
}

describe("boss candidates", () => {
  it("lists open L and XL tasks, with subtasks first, then more subtasks, priority, title and id", async () => {
    const engine = await setup();
    await task(engine, "small", { effort: "m" });
    await task(engine, "unsized");
    await task(engine, "done", { effort: "xl", done: true, done_at: T0 - 10 });
    await task(engine, "paused", { effort: "l", repeat: { every: 1, unit: "day" }, repeat_paused: true });
    await task(engine, "trashed", { effort: "l", deleted_at: T0 - 5 });
    await task(engine, "zeta", { effort: "l", priority: 2 });
    await task(engine, "alpha", { effort: "l", priority: 2 });
    await task(engine, "urgent", { effort: "xl", priority: 1 });
    await task(engine, "one-sub", { effort: "l", priority: 4 });
    await task(engine, "two-subs", { effort: "l", priority: 4 });
    await task(engine, "s1", { parent_id: "one-sub" });
    await task(engine, "s2", { parent_id: "two-subs" });
    await task(engine, "s3", { parent_id: "two-subs", done: true, done_at: T0 - 10 });
    await task(engine, "same-b", { effort: "l", title: "Same" });
    await task(engine, "same-a", { effort: "l", title: "Same" });
    const list = bossCandidates(gameData(engine));
    expect(list.map((c) => [c.task.id, c.subtasks])).toEqual([
      ["two-subs", 2],
      ["one-sub", 1],
      ["urgent", 0],
      ["alpha", 0],
      ["zeta", 0],
      ["same-a", 0],
      ["same-b", 0],
    ]);
  });

  it("picks, changes and clears the boss, each undone to the one before", async () => {
    const engine = await setup();
    await task(engine, "a", { effort: "l" });
    await task(engine, "b", { effort: "xl" });
    const boss = () => buildLedger(engine, T0, opts).boss?.task.id ?? null;
    const live = (id: string) => gameData(engine).live.get(id)!;

    const picked = await recordUndo(engine, (view) => setBoss(view, live("a"), WEEK));
    expect(boss()).toBe("a");
    await picked.undo();
    expect(boss()).toBeNull();

    await setBoss(engine, live("a"), WEEK);
    const changed = await recordUndo(engine, (view) => setBoss(view, live("b"), WEEK));
    expect(boss()).toBe("b");
    // Only one task carries the week: the old boss lost it.
    expect(live("a").bossWeek).toBeNull();
    await changed.undo();
    expect(boss()).toBe("a");
    expect(live("b").bossWeek).toBeNull();

    const cleared = await recordUndo(engine, (view) => setBoss(view, null, WEEK));
    expect(boss()).toBeNull();
    await cleared.undo();
    expect(boss()).toBe("a");
  });
});
