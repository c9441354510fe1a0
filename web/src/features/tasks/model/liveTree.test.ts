// The live task tree follows written tasks (new views, new order keys)
// instead of building again; after any writes, synced ones included, it
// must equal the tree of an engine that has never built one.
import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import type { RecordWrite } from "../../../core/data/record";
import { seededRandom, testSeed } from "../../../lib/random";
import { exchange, openTestEngine } from "../testing/engine";
import { liveTaskTree } from "./liveTree";
import type { Task } from "./records/task";

/** The same tasks on an engine that has never built a tree. */
async function fresh(engine: RecordEngine): Promise<RecordEngine> {
  const copy = await openTestEngine();
  const writes: RecordWrite[] = engine.all("task").map((r) => ({ type: "task", id: r.id, fields: { ...r.fields } }));
  if (writes.length > 0) await copy.setMany(writes);
  return copy;
}

/** A task view less the stamps, which differ between engines. */
const plain = ({ clocks: _clocks, ...rest }: Task) => rest;

function shape(engine: RecordEngine) {
  const tree = liveTaskTree(engine);
  const ids = [...tree.byId.keys()].sort();
  return {
    roots: tree.roots.map((t) => t.id),
    views: ids.map((id) => plain(tree.byId.get(id) as Task)),
    children: ids.map((id) => [id, tree.children(id).map((t) => t.id)]),
    parents: ids.map((id) => [id, tree.parent(id)?.id ?? null]),
    // Each list's views are the tree's own.
    same: ids.every((id) => tree.children(id).every((c) => tree.byId.get(c.id) === c)) && tree.roots.every((t) => tree.byId.get(t.id) === t),
  };
}

describe("live task tree after random writes", () => {
  it("follows a new order key without building again, and equals a fresh tree", async () => {
    const engine = await openTestEngine();
    await engine.setMany(["a", "b", "c", "d"].map((id, i) => ({ type: "task", id, fields: { title: id, order: `k${i}`, parent_id: id === "d" ? "a" : null, deleted_at: null } })));
    const before = liveTaskTree(engine);
    await engine.set("task", "c", { order: "a" });
    const after = liveTaskTree(engine);
    expect(after.roots.map((t) => t.id)).toEqual(["c", "a", "b"]);
    expect(after.children("a")).toBe(before.children("a"));
    expect(shape(engine)).toEqual(shape(await fresh(engine)));
  });

  it("equals a tree built afresh", async () => {
    const { seed, pick, int, random } = seededRandom(testSeed("live tree"));
    const engine = await openTestEngine();
    const other = await openTestEngine();
    const ids = Array.from({ length: 14 }, (_, i) => `t${i}`);
    const keys = ["a", "b", "b", "c", "m", "z"];
    await engine.setMany(ids.map((id) => ({ type: "task", id, fields: { title: id, order: pick(keys), parent_id: null, deleted_at: null } })));
    exchange(engine, other);
    let added = 0;
    for (let round = 0; round < 250; round++) {
      // Several writes may land between two reads.
      for (let w = int(1, 3); w > 0; w--) {
        const id = pick(ids);
        const change = pick(["order", "order", "order", "title", "done", "parent", "trash", "restore", "add", "sync", "many"] as const);
        if (change === "order") await engine.set("task", id, { order: pick(keys) });
        else if (change === "title") await engine.set("task", id, { title: `${id} ${round}` });
        else if (change === "done") await engine.set("task", id, { done: random() < 0.5 });
        else if (change === "parent") await engine.set("task", id, { parent_id: pick([null, null, "gone", ...ids]) });
        else if (change === "trash") await engine.set("task", id, { deleted_at: round + 1 });
        else if (change === "restore") await engine.set("task", id, { deleted_at: null });
        else if (change === "add") {
          const newId = `n${added++}`;
          ids.push(newId);
          await engine.set("task", newId, { title: newId, order: pick(keys), parent_id: pick([null, id]), deleted_at: null });
        } else if (change === "sync") {
          // Another device's writes arrive.
          for (let k = int(1, 4); k > 0; k--) await other.set("task", pick(ids), random() < 0.7 ? { order: pick(keys) } : { title: `o${round}`, parent_id: pick([null, ...ids]) });
          exchange(engine, other);
          exchange(other, engine);
        } else {
          const writes: RecordWrite[] = [];
          for (let k = int(2, 8); k > 0; k--) writes.push({ type: "task", id: pick(ids), fields: random() < 0.8 ? { order: pick(keys) } : { title: `m${k}` } });
          await engine.setMany(writes);
        }
      }
      expect(shape(engine), `seed ${seed}, round ${round}`).toEqual(shape(await fresh(engine)));
    }
  });
});
