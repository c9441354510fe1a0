import { describe, expect, it } from "vitest";
import type { Cell } from "../../../core/data/cell";
import type { RecordEngine } from "../../../core/data/engine";
import { seededRandom, testSeed } from "../../../lib/random";
import { boardColumns, liveTask, liveTasks } from "../../tasks";
import { openTestEngine } from "../../tasks/testing/engine";
import { applyDrop, laneFields } from "./drops";
import { mergeColumns } from "./mergeColumns";

const NOW = Date.UTC(2026, 4, 10, 12);

async function setup(engine: RecordEngine) {
  await engine.set("project", "home", { name: "Home", order: "V", deleted_at: null });
  await engine.set("task", "t", { title: "T", order: "V", done: false, deleted_at: null, project_id: null, due: "2026-05-12", due_time: "09:00", duration: 30, tz: "UTC", sprint_id: "s1" });
  await engine.set("task", "kid", { title: "K", order: "W", done: false, deleted_at: null, project_id: null, parent_id: "t", sprint_id: "s1" });
}

describe("lane drops", () => {
  it.each<[string, Record<string, unknown>]>([
    ["p:1", { priority: 1 }],
    ["s:s2", { sprint_id: "s2" }],
    ["s:", { sprint_id: null }],
    ["d:today", { due: "2026-05-10" }],
    ["d:none", { due: null, due_time: null, duration: null, tz: null }],
    ["d:week", {}],
    ["r:no", { repeat: null, repeat_paused: null }],
    ["r:paused", { repeat_paused: true }],
    ["r:yes", { repeat_paused: null }],
    ["t:x", {}],
    ["*", {}],
  ])("%s", (lane, fields) => expect(laneFields(lane, "2026-05-10")).toEqual(fields));

  it("a sprint lane takes open subtasks on the old sprint along; No date clears the time too", async () => {
    const engine = await openTestEngine({ now: () => NOW });
    await setup(engine);
    const [todo, doing] = boardColumns(engine, "inbox");
    await applyDrop(engine, { task: liveTask(engine, "t")!, target: { column: doing! }, fromLane: "s:s1", toLane: "s:s2", before: null, after: null });
    expect(liveTask(engine, "t")).toMatchObject({ sprintId: "s2", status: "inbox-doing", startedAt: NOW });
    expect(liveTask(engine, "kid")?.sprintId).toBe("s2");
    await applyDrop(engine, { task: liveTask(engine, "t")!, target: { column: todo! }, fromLane: "d:week", toLane: "d:none", before: null, after: null });
    expect(liveTask(engine, "t")).toMatchObject({ due: null, dueTime: null, duration: null, tz: null });
  });

  it("a project lane on All boards moves the card and its subtree into the column of the same name", async () => {
    const engine = await openTestEngine({ now: () => NOW });
    await setup(engine);
    const merged = mergeColumns(["inbox", "home"].map((b) => ({ boardId: b, columns: boardColumns(engine, b) })));
    const doing = merged.find((m) => m.kind === "doing")!;
    await applyDrop(engine, { task: liveTask(engine, "t")!, target: { merged: doing }, fromLane: "b:inbox", toLane: "b:home", before: null, after: null });
    expect(liveTask(engine, "t")).toMatchObject({ projectId: "home", status: "home-doing" });
    expect(liveTask(engine, "kid")?.projectId).toBe("home");
  });
});

describe("concurrent card moves", () => {
  it("two devices moving cards at once converge", async () => {
    const seed = testSeed("board card moves");
    const rnd = seededRandom(seed);
    const a = await openTestEngine({ now: () => NOW + rnd.int(0, 1000) });
    const b = await openTestEngine({ now: () => NOW + rnd.int(0, 1000) });
    const exchange = (from: RecordEngine, to: RecordEngine) => {
      const newer: Cell[] = from.dirtyCells().filter((c) => {
        const mine = to.cellOf(c.t, c.id, c.f);
        return !mine || c.h > mine.h;
      });
      to.applyCells(newer.map((c) => ({ ...c, dirty: 0 })));
    };
    for (let i = 0; i < 6; i++) await a.set("task", `t${i}`, { title: `T${i}`, order: `V${i}`, done: false, deleted_at: null });
    exchange(a, b);
    for (let round = 0; round < 30; round++) {
      for (const engine of [a, b]) {
        const tasks = liveTasks(engine);
        const task = rnd.pick(tasks);
        const columns = boardColumns(engine, "inbox");
        const around = [rnd.pick([null, ...tasks]), rnd.pick([null, ...tasks])];
        await applyDrop(engine, { task, target: { column: rnd.pick(columns) }, fromLane: "*", toLane: rnd.pick(["*", "p:1", "p:3"]), before: around[0]!, after: around[1]! });
      }
      if (rnd.random() < 0.3) {
        exchange(a, b);
        exchange(b, a);
      }
    }
    exchange(a, b);
    exchange(b, a);
    const state = (e: RecordEngine) => liveTasks(e).map((t) => [t.id, t.status, t.done, t.priority, t.boardOrder]);
    expect(state(a), `seed ${seed}`).toEqual(state(b));
    expect(boardColumns(a, "inbox"), `seed ${seed}`).toEqual(boardColumns(b, "inbox"));
  });
});
