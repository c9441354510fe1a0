// Whether the migration has work is followed through the written tasks; after
// any writes it must say what an engine that has never asked says.
import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../../core/data/engine";
import type { RecordWrite } from "../../../../core/data/record";
import { seededRandom, testSeed } from "../../../../lib/random";
import { TASK_SETTINGS_ID } from "../records/settings";
import { openTestEngine } from "../../testing/engine";
import { routineMigrationPending } from "./migrate";

/** The same records on an engine that has never asked. */
async function fresh(engine: RecordEngine): Promise<RecordEngine> {
  const copy = await openTestEngine();
  const writes: RecordWrite[] = [];
  for (const type of ["task", "completion", "routine", "setting"]) for (const r of engine.all(type)) writes.push({ type, id: r.id, fields: { ...r.fields } });
  if (writes.length > 0) await copy.setMany(writes);
  return copy;
}

describe("pending routine migration after random writes", () => {
  it("says what a fresh engine says", async () => {
    const { seed, pick, int, random } = seededRandom(testSeed("migration pending"));
    const engine = await openTestEngine();
    const ids = Array.from({ length: 8 }, (_, i) => `t${i}`);
    await engine.setMany([
      { type: "setting", id: TASK_SETTINGS_ID, fields: { routines_at: 1 } },
      ...ids.map((id) => ({ type: "task", id, fields: { title: id, order: id, deleted_at: null } })),
    ]);
    let pendingSeen = 0;
    for (let round = 0; round < 200; round++) {
      for (let w = int(1, 3); w > 0; w--) {
        const id = pick(ids);
        const change = pick(["repeat", "unrepeat", "routine", "checklist", "title", "trash", "restore", "add", "many"] as const);
        if (change === "repeat") await engine.set("task", id, { repeat: pick([{ every: 1, unit: "day" }, { every: 2, unit: "week" }, "bogus"]) });
        else if (change === "unrepeat") await engine.set("task", id, { repeat: null });
        else if (change === "routine") await engine.set("task", id, { routine_id: pick([null, "", "rt-x"]) });
        else if (change === "checklist") await engine.set("task", id, { subtasks_pending: random() < 0.5 });
        else if (change === "title") await engine.set("task", id, { title: `${id} ${round}` });
        else if (change === "trash") await engine.set("task", id, { deleted_at: round + 1 });
        else if (change === "restore") await engine.set("task", id, { deleted_at: null });
        else if (change === "add") {
          const added = `n${round}`;
          ids.push(added);
          await engine.set("task", added, { title: added, order: "z", deleted_at: null, ...(random() < 0.3 ? { repeat: { every: 1, unit: "day" } } : {}) });
        } else {
          const writes: RecordWrite[] = [];
          for (let k = int(2, 10); k > 0; k--)
            writes.push({ type: "task", id: pick(ids), fields: pick([{ repeat: null }, { routine_id: "rt-y" }, { subtasks_pending: false }, { deleted_at: round + 1 }, { deleted_at: null }]) });
          await engine.setMany(writes);
        }
      }
      // Now and then every task settles, so "nothing to do" comes up whatever
      // the seed: added tasks that repeat make work ever more likely.
      if (round % 25 === 24) await engine.setMany(ids.map((id) => ({ type: "task", id, fields: { repeat: null, subtasks_pending: false } })));
      const want = routineMigrationPending(await fresh(engine));
      if (want) pendingSeen++;
      expect(routineMigrationPending(engine), `seed ${seed}, round ${round}`).toBe(want);
    }
    // Both answers came up, so the writes moved tasks in and out of the sets.
    expect(pendingSeen, `seed ${seed}`).toBeGreaterThan(0);
    expect(pendingSeen, `seed ${seed}`).toBeLessThan(200);
  });
});
