// Game data rebuilt for one more block keeps what the block did not change:
// the other tasks' block sets (with their merged intervals) and the
// completion occurrences, while a changed block or task is read afresh.
import { describe, expect, it } from "vitest";
import { openTestEngine } from "../../tasks/testing/engine";
import { gameData } from "./gameData";
import { completionOccurrences } from "./occurrences";

// Every block below has ended by NOW in each zone the tests run in.
const NOW = Date.UTC(2026, 2, 10, 12);

async function setup() {
  const engine = await openTestEngine({ now: () => NOW });
  await engine.set("task", "a", { title: "a", order: "a", done: true, done_at: NOW - 1000 });
  await engine.set("task", "b", { title: "b", order: "b" });
  await engine.set("block", "x", { task_id: "a", date: "2026-03-09", time: "09:00", duration: 30 });
  await engine.set("block", "y", { task_id: "b", date: "2026-03-09", time: "10:00", duration: 30 });
  return engine;
}

describe("game data after a write", () => {
  it("keeps the untouched tasks' block sets and re-reads the one that changed", async () => {
    const engine = await setup();
    const before = gameData(engine);
    await engine.set("block", "z", { task_id: "b", date: "2026-03-09", time: "13:00", duration: 60 });
    const after = gameData(engine);
    expect(after).not.toBe(before);
    expect(after.blocksByTask.get("a")).toBe(before.blocksByTask.get("a"));
    expect(after.blocksByTask.get("b")).not.toBe(before.blocksByTask.get("b"));
    expect(after.blocksByTask.get("b")!.minutes(-Infinity, NOW)).toBe(90);
    // A moved block is a changed set too.
    await engine.set("block", "x", { duration: 45 });
    expect(gameData(engine).blocksByTask.get("a")!.minutes(-Infinity, NOW)).toBe(45);
  });

  it("keeps the occurrences through a block, and reads them again when a task changes", async () => {
    const engine = await setup();
    const first = completionOccurrences(gameData(engine));
    expect(first.map((o) => o.key)).toEqual(["task:a"]);
    await engine.set("block", "z", { task_id: "b", date: "2026-03-09", time: "13:00", duration: 60 });
    expect(completionOccurrences(gameData(engine))).toBe(first);
    await engine.set("task", "b", { done: true, done_at: NOW - 500 });
    expect(completionOccurrences(gameData(engine)).map((o) => o.key)).toEqual(["task:a", "task:b"]);
  });
});
