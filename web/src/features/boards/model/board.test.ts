import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import { openTestEngine } from "../../tasks/testing/engine";
import { buildBoard } from "./board";
import { DEFAULT_PREFS, type ViewPrefs } from "./prefs";

const NOW = Date.UTC(2026, 4, 10, 12);
const TODAY = "2026-05-10";

async function seeded(): Promise<RecordEngine> {
  const engine = await openTestEngine({ now: () => NOW });
  const base = { done: false, deleted_at: null, project_id: null };
  await engine.set("task", "a", { ...base, title: "A", order: "a", priority: 1 });
  await engine.set("task", "b", { ...base, title: "B", order: "b", priority: 1, status: "inbox-doing" });
  await engine.set("task", "c", { ...base, title: "C", order: "c", priority: 3 });
  await engine.set("task", "kid", { ...base, title: "Kid", order: "d", parent_id: "a", priority: 2 });
  return engine;
}

const board = (engine: RecordEngine, prefs: Partial<ViewPrefs> = {}, slicePick: string | null = null, subtaskCards = false) => {
  const p = { ...DEFAULT_PREFS, ...prefs };
  return buildBoard(engine, "inbox", { today: TODAY, filters: { ...p, search: "" }, prefs: p, subtaskCards, slicePick });
};

describe("buildBoard", () => {
  it("keeps subtasks inside their parent unless switched to cards of their own", async () => {
    const engine = await seeded();
    expect(board(engine).rows.map((c) => c.task.id)).toEqual(["a", "b", "c"]);
    expect(board(engine).subtasksOf("a").map((t) => t.id)).toEqual(["kid"]);
    expect(board(engine, {}, null, true).rows.map((c) => c.task.id)).toContain("kid");
  });

  it("never hides every column", async () => {
    const engine = await seeded();
    const all = board(engine).allColumns.map((c) => c.key);
    expect(board(engine, { hidden: ["inbox-todo"] }).columns.map((c) => c.key)).toEqual(all.filter((k) => k !== "inbox-todo"));
    expect(board(engine, { hidden: all }).columns.map((c) => c.key)).toEqual(all);
  });

  it("slices: counts per entry, empty entries left out unless chosen, a choice narrows the cards", async () => {
    const engine = await seeded();
    const open = board(engine, { slice: "priority" });
    expect(open.slices).toEqual([
      { key: "p:1", title: "Priority 1", count: 2 },
      { key: "p:3", title: "Priority 3", count: 1 },
    ]);
    expect(open.sliceTotal).toBe(3);
    const picked = board(engine, { slice: "priority" }, "p:1");
    expect(picked.rows.map((c) => c.task.id)).toEqual(["a", "b"]);
    expect(picked.sliceTotal).toBe(3);
    const empty = board(engine, { slice: "priority" }, "p:2");
    expect(empty.rows).toEqual([]);
    expect(empty.slices?.map((e) => e.key)).toEqual(["p:1", "p:2", "p:3"]);
    // A project slice exists on All boards only; a stale choice is ignored without a slice.
    expect(board(engine, { slice: "project" }, "b:inbox").slices).toBeNull();
    expect(board(engine, {}, "p:1").rows).toHaveLength(3);
  });

  it("gives every passing card its lane, also in a hidden column", async () => {
    const engine = await seeded();
    const model = board(engine, { group: "priority", hidden: ["inbox-doing"] });
    expect(model.laneOf.get("b")).toBe("p:1");
    expect([...model.cells.values()].flat().map((c) => c.task.id)).not.toContain("b");
    expect(board(engine, { group: "priority", showEmpty: true }).lanes.map((l) => l.key)).toEqual(["p:1", "p:2", "p:3", "p:4"]);
  });
});

describe("buildBoard after writes", () => {
  // Cells whose cards did not change are taken sorted from the last build:
  // after every write each cell must still read as the cards sorted afresh,
  // which the table's rows are (a stable sort of the same passing cards).
  const SORTS: Partial<ViewPrefs>[] = [
    { sort: "board" },
    { sort: "priority" },
    { sort: "priority", reverse: true },
    { sort: "due" },
    { sort: "title" },
    { sort: "created", reverse: true },
    { sort: "effort" },
    { sort: "status" },
    { sort: "board", group: "priority" },
  ];
  const random = (seed: number) => () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };

  it.each(SORTS)("keeps every cell in the view's sort: %o", async (prefs) => {
    const seed = Math.floor(Math.random() * 1e9);
    console.log(`board cells after writes, seed ${seed}`);
    const next = random(seed);
    const pick = <T,>(xs: readonly T[]): T => xs[Math.floor(next() * xs.length)] as T;
    let clock = NOW;
    const engine = await openTestEngine({ now: () => ++clock });
    const ids = Array.from({ length: 40 }, (_, i) => `t${i}`);
    const statuses = ["inbox-todo", "inbox-doing", "inbox-done"];
    const orders = ["a", "b", "c", "d"];
    const fieldsOf = () => ({ order: pick(orders), priority: 1 + Math.floor(next() * 4), title: pick(["Fence", "apple", "Bee", ""]), due: pick([null, "2026-05-09", "2026-05-12"]), effort: pick([null, "s", "m", "l"]), status: pick(statuses) });
    await engine.setMany(ids.map((id) => ({ type: "task", id, fields: { done: false, deleted_at: null, project_id: null, ...fieldsOf() } })));
    for (let round = 0; round < 30; round++) {
      // Another view of the same board in between must not lend it its cells.
      for (const view of [prefs, { sort: "title", reverse: true } as const]) {
        const model = board(engine, view);
        for (const [cell, cards] of model.cells) {
          const fresh = model.rows.filter((c) => `${model.laneOf.get(c.task.id)}|${c.column?.id}` === cell);
          expect(cards.map((c) => c.task.id), `seed ${seed}, round ${round}, cell ${cell}`).toEqual(fresh.map((c) => c.task.id));
        }
      }
      const writes = Array.from({ length: 1 + Math.floor(next() * 3) }, () => ({ type: "task", id: pick(ids), fields: { [pick(["order", "priority", "title", "due", "effort", "status"])]: (fieldsOf() as Record<string, unknown>)[pick(["order", "priority", "title", "due", "effort", "status"])] } }));
      await engine.setMany(writes);
    }
  });
});
