// The live task list keeps its last order across writes that move nothing;
// whatever the writes, it must equal a fresh sort of the live tasks.
import { describe, expect, it } from "vitest";
import { compareByOrder } from "../../../../lib/orderKeys";
import { openTestEngine } from "../../testing/engine";
import { liveTasks, taskTables } from "./queries";
import { toTask } from "./task";
import { isLive } from "../../../../core/data/record";
import { seededRandom, testSeed } from "../../../../lib/random";

describe("live tasks in order", () => {
  it("hands out the new view of a retitled task in its old place", async () => {
    const engine = await openTestEngine();
    await engine.setMany(["c", "a", "b"].map((id) => ({ type: "task", id, fields: { title: id, order: id, deleted_at: null } })));
    const before = liveTasks(engine);
    await engine.set("task", "b", { title: "B" });
    const after = liveTasks(engine);
    expect(after.map((t) => t.id)).toEqual(["a", "b", "c"]);
    expect(after[1]?.title).toBe("B");
    expect(after[0]).toBe(before[0]);
  });

  it("equals a fresh sort after random writes", async () => {
    const { seed, pick } = seededRandom(testSeed("live order"));
    const engine = await openTestEngine();
    const ids = Array.from({ length: 12 }, (_, i) => `t${i}`);
    const keys = ["", "a", "b", "b", "c", "d"];
    for (let round = 0; round < 200; round++) {
      const id = pick(ids);
      const change = pick(["title", "order", "trash", "restore", "many"] as const);
      if (change === "title") await engine.set("task", id, { title: `x${round}` });
      else if (change === "order") await engine.set("task", id, { order: pick(keys) });
      else if (change === "trash") await engine.set("task", id, { deleted_at: round });
      else if (change === "restore") await engine.set("task", id, { deleted_at: null, order: pick(keys) });
      else await engine.setMany([{ type: "task", id, fields: { title: "m" } }, { type: "task", id: pick(ids), fields: { order: pick(keys) } }]);
      const fresh = engine.all("task").filter(isLive).map(toTask).sort(compareByOrder);
      expect(taskTables(engine).live.map((t) => t.id), `seed ${seed}, round ${round}`).toEqual(fresh.map((t) => t.id));
      expect(taskTables(engine).live.every((t) => taskTables(engine).liveById.get(t.id) === t)).toBe(true);
    }
  });
});
