// The task tables follow writes instead of reading every task again; after
// any writes they must equal tables read afresh from the engine.
import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive, type RecordWrite } from "../../../../core/data/record";
import { compareByOrder } from "../../../../lib/orderKeys";
import { seededRandom, testSeed } from "../../../../lib/random";
import { openTestEngine } from "../../testing/engine";
import { taskTables } from "./queries";
import { toTask } from "./task";

function newTasks(from: number, count: number, order: (i: number) => string): RecordWrite[] {
  return Array.from({ length: count }, (_, k) => ({
    type: "task",
    id: `n${from + k}`,
    fields: { title: `new ${from + k}`, order: order(from + k), deleted_at: null },
  }));
}

/** The tables as a full read builds them. */
function fresh(engine: RecordEngine) {
  const all = engine.all("task").map(toTask);
  const live = engine.all("task").filter(isLive).map(toTask).sort(compareByOrder);
  return { all, live };
}

function expectEqualsFresh(engine: RecordEngine, note: string): void {
  const tables = taskTables(engine);
  const want = fresh(engine);
  expect(tables.live, note).toEqual(want.live);
  const byId = (a: { id: string }, b: { id: string }) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
  expect([...tables.all].sort(byId), note).toEqual([...want.all].sort(byId));
  expect([...tables.liveById.keys()].sort(), note).toEqual(want.live.map((t) => t.id).sort());
  expect(
    tables.live.every((t) => tables.liveById.get(t.id) === t),
    note,
  ).toBe(true);
}

describe("task tables", () => {
  it("follows an import's batch of new tasks without reading the others again", async () => {
    const engine = await openTestEngine();
    await engine.setMany(newTasks(0, 1000, (i) => `b${String(i).padStart(5, "0")}`));
    const before = taskTables(engine);
    const kept = before.liveById.get("n10");
    await engine.setMany(newTasks(1000, 400, (i) => (i % 2 ? "a" : `c${i}`)));
    const after = taskTables(engine);
    expect(after.liveById.get("n10")).toBe(kept);
    expect(after.live).toHaveLength(1400);
    expectEqualsFresh(engine, "after the batch");
  });

  it("equals tables read afresh after random writes", async () => {
    const { seed, pick, int, random } = seededRandom(testSeed("task tables"));
    const engine = await openTestEngine();
    const keys = ["", "a", "b", "b", "c", "d", "m", "z"];
    let next = 0;
    const ids = (): string[] => engine.all("task").map((r) => r.id);
    await engine.setMany(newTasks(next, 200, () => pick(keys)));
    next += 200;
    for (let round = 0; round < 150; round++) {
      // Several writes may land between two reads of the tables.
      const writes = int(1, 3);
      for (let w = 0; w < writes; w++) {
        const change = pick(["add", "addMany", "title", "order", "trash", "restore", "purge", "mixed"] as const);
        const id = pick(ids());
        if (change === "add") {
          await engine.setMany(newTasks(next, int(1, 5), () => pick(keys)));
          next += 5;
        } else if (change === "addMany") {
          const count = int(20, 150);
          await engine.setMany(newTasks(next, count, () => pick(keys)));
          next += count;
        } else if (change === "title") await engine.set("task", id, { title: `t${round}` });
        else if (change === "order") await engine.set("task", id, { order: pick(keys) });
        else if (change === "trash") await engine.set("task", id, { deleted_at: round + 1 });
        else if (change === "restore") await engine.set("task", id, { deleted_at: null, order: pick(keys) });
        else if (change === "purge") {
          // Rarely: a purge makes the next read a full one.
          if (random() < 0.2) await engine.set("task", id, { purged_at: round + 1 });
        } else {
          const mixed: RecordWrite[] = [];
          for (let k = int(30, 120); k > 0; k--) {
            const target = pick(ids());
            const field = pick(["title", "order", "deleted_at"] as const);
            const value = field === "title" ? `m${k}` : field === "order" ? pick(keys) : random() < 0.5 ? null : round + 1;
            mixed.push({ type: "task", id: target, fields: { [field]: value } });
          }
          mixed.push(...newTasks(next, 10, () => pick(keys)));
          next += 10;
          await engine.setMany(mixed);
        }
      }
      expectEqualsFresh(engine, `seed ${seed}, round ${round}`);
    }
  });
});
