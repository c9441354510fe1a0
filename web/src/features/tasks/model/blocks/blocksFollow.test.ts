// The blocks are kept across task writes that leave every synthetic block
// as it was; after any writes they must equal blocks read on an engine that
// has never read them.
import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../../core/data/engine";
import type { RecordWrite } from "../../../../core/data/record";
import { seededRandom, testSeed } from "../../../../lib/random";
import { openTestEngine } from "../../testing/engine";
import { allBlocks, blocksByTask, type Block } from "./block";

const ZONE = "Europe/Berlin";

/** The same records on an engine that has never read a view. */
async function fresh(engine: RecordEngine): Promise<RecordEngine> {
  const copy = await openTestEngine();
  const writes: RecordWrite[] = [];
  for (const type of ["task", "block"]) for (const r of engine.all(type)) writes.push({ type, id: r.id, fields: { ...r.fields } });
  if (writes.length > 0) await copy.setMany(writes);
  return copy;
}

/** A block as plain data: its record by id, as the stamps differ between engines. */
const plain = ({ record, ...rest }: Block) => ({ ...rest, record: record?.id ?? null });

describe("blocks after random writes", () => {
  it("keep the blocks and their grouping while no synthetic block changes", async () => {
    const engine = await openTestEngine();
    await engine.setMany([
      { type: "task", id: "a", fields: { title: "A", due: "2026-05-10", due_time: "09:00", deleted_at: null } },
      { type: "task", id: "b", fields: { title: "B", deleted_at: null } },
    ]);
    const [blocks, grouped] = [allBlocks(engine, ZONE), blocksByTask(engine, ZONE)];
    await engine.set("task", "b", { title: "B again", order: "z" });
    await engine.set("task", "a", { title: "A again" });
    expect(allBlocks(engine, ZONE)).toBe(blocks);
    expect(blocksByTask(engine, ZONE)).toBe(grouped);
    await engine.set("task", "a", { due_time: "10:00" });
    expect(allBlocks(engine, ZONE)).not.toBe(blocks);
    expect(allBlocks(engine, ZONE).map((b) => b.time)).toEqual(["10:00"]);
  });

  it("equal blocks read afresh", async () => {
    const { seed, pick, int, random } = seededRandom(testSeed("blocks follow"));
    const engine = await openTestEngine();
    const ids = Array.from({ length: 12 }, (_, i) => `t${i}`);
    const days = ["2026-05-09", "2026-05-10", "2026-05-11"];
    const times = [null, "08:00", "09:30", "23:30"];
    await engine.setMany(ids.map((id) => ({ type: "task", id, fields: { title: id, order: id, deleted_at: null } })));
    for (let round = 0; round < 200; round++) {
      // Several writes may land between two reads.
      for (let w = int(1, 3); w > 0; w--) {
        const id = pick(ids);
        const change = pick(["title", "order", "due", "time", "duration", "tz", "trash", "restore", "block", "unblock", "own", "many"] as const);
        if (change === "title") await engine.set("task", id, { title: `${id} ${round}` });
        else if (change === "order") await engine.set("task", id, { order: pick(["a", "b", "c"]) });
        else if (change === "due") await engine.set("task", id, { due: pick([null, ...days]) });
        else if (change === "time") await engine.set("task", id, { due_time: pick(times) });
        else if (change === "duration") await engine.set("task", id, { duration: pick([null, 15, 90, 3000]) });
        else if (change === "tz") await engine.set("task", id, { tz: pick([null, "", ZONE, "America/New_York"]) });
        else if (change === "trash") await engine.set("task", id, { deleted_at: round + 1 });
        else if (change === "restore") await engine.set("task", id, { deleted_at: null });
        else if (change === "block") await engine.set("block", `k${int(0, 5)}`, { task_id: id, date: pick(days), time: pick(["07:00", "12:00"]), duration: 30, deleted_at: null });
        else if (change === "unblock") await engine.set("block", pick([`k${int(0, 5)}`, `blk-${id}`]), { deleted_at: random() < 0.5 ? round + 1 : null, task_id: id, date: pick(days), time: "10:00" });
        else if (change === "own") await engine.set("block", `blk-${id}`, { task_id: id, date: pick(days), time: "11:00", deleted_at: null });
        else {
          const writes: RecordWrite[] = [];
          for (let k = int(2, 8); k > 0; k--) writes.push({ type: "task", id: pick(ids), fields: pick([{ title: `m${k}` }, { due_time: pick(times) }, { due: pick(days) }, { deleted_at: random() < 0.5 ? null : round + 1 }]) });
          await engine.setMany(writes);
        }
      }
      const note = `seed ${seed}, round ${round}`;
      const copy = await fresh(engine);
      expect(allBlocks(engine, ZONE).map(plain), note).toEqual(allBlocks(copy, ZONE).map(plain));
      expect([...blocksByTask(engine, ZONE)].map(([id, list]) => [id, list.map(plain)]), note).toEqual([...blocksByTask(copy, ZONE)].map(([id, list]) => [id, list.map(plain)]));
    }
  });
});
