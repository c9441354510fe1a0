// A board built after each of many random writes, with every view the
// engine followed from the last write, must equal one built from scratch
// on a fresh engine holding the same records.
import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import type { RecordWrite } from "../../../core/data/record";
import { liveTaskTree, liveTasks, type Task } from "../../tasks";
import { openTestEngine } from "../../tasks/testing/engine";
import { ALL, buildBoard, cellKey, type BoardModel } from "./board";
import { applyDrop } from "./drops";
import { DEFAULT_PREFS, type BoardGroup, type BoardSort, type ViewPrefs } from "./prefs";
import { seededRandom, testSeed } from "../../../lib/random";

const NOW = Date.UTC(2026, 4, 10, 12);
const TODAY = "2026-05-10";

/** The same records on an engine that has never built a view. */
async function fresh(engine: RecordEngine): Promise<RecordEngine> {
  const copy = await openTestEngine({ now: () => NOW });
  const writes: RecordWrite[] = [];
  for (const type of ["project", "column", "task"]) for (const r of engine.all(type)) writes.push({ type, id: r.id, fields: { ...r.fields } });
  if (writes.length > 0) await copy.setMany(writes);
  return copy;
}

/** A task view less the stamps, which differ between the two engines. */
const plain = ({ clocks: _clocks, ...rest }: Task) => rest;

/** What a board shows, as plain data. */
function shape(model: BoardModel) {
  return {
    columns: model.columns.map((c) => c.key),
    allColumns: model.allColumns.map((c) => [c.key, c.name, c.kind]),
    lanes: model.lanes,
    cells: [...model.cells].map(([key, cards]) => [key, cards.map((c) => [plain(c.task), c.boardId, c.column?.id])]).sort(),
    rows: model.rows.map((c) => c.task.id),
    shown: model.shown,
    total: model.total,
    slices: model.slices,
    laneOf: [...model.laneOf].sort(),
    subtasks: model.cards.map((c) => [c.task.id, model.subtasksOf(c.task.id).map((t) => t.title), model.parentCardOf(c.task.id)?.id ?? null]),
  };
}

function treeShape(engine: RecordEngine) {
  const tree = liveTaskTree(engine);
  // `byId` keeps no order (a followed tree leaves a moved task where it was): listed by id.
  return { roots: tree.roots.map(plain), children: tree.roots.concat(...[...tree.byId.keys()].sort().map((id) => tree.children(id))).map((t) => [t.id, tree.children(t.id).map((c) => c.id), tree.parent(t.id)?.id ?? null]) };
}

describe("boards after random writes", () => {
  it("equal boards built from scratch", async () => {
    const { seed, random: next, pick } = seededRandom(testSeed("board follows"));
    const engine = await openTestEngine({ now: () => NOW });
    const projects = ["p1", "p2"];
    await engine.setMany(projects.map((id) => ({ type: "project", id, fields: { name: id, order: id, deleted_at: null } })));
    const ids = Array.from({ length: 16 }, (_, i) => `t${i}`);
    const keys = ["a", "b", "b", "c", "d"];
    const statuses = [null, "inbox-todo", "inbox-doing", "inbox-done", "p1-doing", "gone"];
    const fieldsOf = (round: number): Record<string, unknown> => {
      switch (pick(["title", "order", "done", "status", "project", "parent", "priority", "due"] as const)) {
        case "title":
          return { title: `x${round}` };
        case "order":
          return { order: pick(keys) };
        case "done": {
          const done = next() < 0.5;
          return { done, done_at: done ? NOW - pick([1, 30]) * 86_400_000 : null };
        }
        case "status":
          return { status: pick(statuses) };
        case "project":
          return { project_id: pick([null, ...projects, "nowhere"]) };
        case "parent":
          return { parent_id: pick([null, null, ...ids]) };
        case "priority":
          return { priority: pick([1, 2, 3, 4]) };
        case "due":
          return { due: pick([null, "2026-05-01", TODAY, "2026-05-12", "2026-06-30"]) };
      }
    };
    for (const id of ids.slice(0, 10)) await engine.set("task", id, { title: id, order: pick(keys), done: false, deleted_at: null, project_id: pick([null, ...projects]) });
    const groups: BoardGroup[] = ["none", "priority", "parent", "due", "project"];
    for (let round = 0; round < 150; round++) {
      const id = pick(ids);
      const change = pick(["field", "field", "field", "trash", "restore", "many", "column"] as const);
      if (change === "field") await engine.set("task", id, { title: id, deleted_at: engine.get("task", id)?.fields.deleted_at ?? null, ...fieldsOf(round) });
      else if (change === "trash") await engine.set("task", id, { deleted_at: NOW });
      else if (change === "restore") await engine.set("task", id, { title: id, deleted_at: null });
      else if (change === "column") await engine.set("column", "p1-doing", { board_id: "p1", name: `Doing ${round}`, kind: "doing", order: "m", deleted_at: null });
      else await engine.setMany([{ type: "task", id, fields: fieldsOf(round) }, { type: "task", id: pick(ids), fields: fieldsOf(round) }]);

      const prefs: ViewPrefs = { ...DEFAULT_PREFS, group: pick(groups), sort: pick(["board", "status", "priority"] as const) };
      const options = { today: TODAY, filters: { ...prefs, search: "" }, prefs, subtaskCards: next() < 0.3 };
      const board = pick(["inbox", "p1", ALL]);
      const followed = buildBoard(engine, board, options);
      const scratch = await fresh(engine);
      const context = `seed ${seed}, round ${round}`;
      expect(liveTasks(engine).map(plain), context).toEqual(liveTasks(scratch).map(plain));
      expect(treeShape(engine), context).toEqual(treeShape(scratch));
      expect(shape(followed), context).toEqual(shape(buildBoard(scratch, board, options)));
    }
  });

  // A drop moves one card between two cells, which the board follows from
  // its last build rather than sorting those cells afresh: long cells, the
  // same view built again and again, drops mixed with other writes.
  it("equal boards built from scratch after random drops", async () => {
    const { seed, random: next, pick, int } = seededRandom(testSeed("board drops"));
    const engine = await openTestEngine({ now: () => NOW });
    await engine.set("project", "p1", { name: "p1", order: "p1", deleted_at: null });
    const ids = Array.from({ length: 90 }, (_, i) => `t${i}`);
    const orders = ["a", "b", "c", "d", "e"];
    const statuses = ["inbox-todo", "inbox-todo", "inbox-doing", "inbox-done", "p1-doing"];
    await engine.setMany(
      ids.map((id) => ({
        type: "task",
        id,
        fields: { title: pick(["Fence", "apple", "Bee", ""]), order: pick(orders), priority: int(1, 4), due: pick([null, TODAY, "2026-05-12"]), effort: pick([null, "s", "l"]), status: pick(statuses), done: false, deleted_at: null, project_id: pick([null, null, "p1"]) },
      })),
    );
    const sorts: BoardSort[] = ["board", "priority", "title", "due", "effort", "created"];
    const groups: BoardGroup[] = ["none", "none", "priority", "due"];
    const viewOf = (): ViewPrefs => ({ ...DEFAULT_PREFS, sort: pick(sorts), reverse: next() < 0.3, group: pick(groups) });
    let prefs = viewOf();
    let board = pick(["inbox", ALL]);
    for (let round = 0; round < 120; round++) {
      const context = `seed ${seed}, round ${round}`;
      // Mostly the same view, so its cells are kept and followed; now and then another.
      if (next() < 0.1) prefs = viewOf();
      if (next() < 0.05) board = pick(["inbox", ALL]);
      const options = { today: TODAY, filters: { ...prefs, search: "" }, prefs, subtaskCards: false };
      const model = buildBoard(engine, board, options);
      if (next() < 0.1) buildBoard(engine, board, { ...options, prefs: viewOf() });
      const change = pick(["drop", "drop", "drop", "drop", "field", "trash", "restore", "two drops"] as const);
      if (change === "drop" || change === "two drops") {
        for (let n = change === "drop" ? 1 : 2; n > 0; n--) {
          const filled = [...model.cells].filter(([, cards]) => cards.length > 0);
          if (filled.length === 0) break;
          const [from, cards] = pick(filled);
          const card = pick(cards);
          const lane = pick(model.lanes).key;
          const column = pick(model.columns);
          const others = (model.cells.get(cellKey(lane, column.key)) ?? []).filter((c) => c.task.id !== card.task.id);
          const at = int(0, others.length);
          await applyDrop(engine, {
            task: card.task,
            target: { ...(column.column ? { column: column.column } : {}), ...(column.merged ? { merged: column.merged } : {}) },
            fromLane: from.slice(0, from.indexOf("|")),
            toLane: lane,
            before: others[at - 1]?.task ?? null,
            after: others[at]?.task ?? null,
          });
        }
      } else if (change === "field") {
        const field = pick(["title", "priority", "due", "effort", "order"] as const);
        const value = { title: pick(["Fence", "apple", "x"]), priority: int(1, 4), due: pick([null, TODAY]), effort: pick([null, "m"]), order: pick(orders) }[field];
        await engine.set("task", pick(ids), { [field]: value });
      } else await engine.set("task", pick(ids), { deleted_at: change === "trash" ? NOW : null });

      const followed = buildBoard(engine, board, options);
      const scratch = await fresh(engine);
      expect(shape(followed), context).toEqual(shape(buildBoard(scratch, board, options)));
    }
  });
  // Builds of one view after each write follow the last build when only a
  // few plain tasks changed: every kind of task write (subtasks, projects,
  // trash, new tasks), filters that drop cards, lanes that empty, and now
  // and then a write to another record. Cards of tasks a write didn't
  // touch stay the same objects.
  it("equal boards built from scratch when each build follows the last", async () => {
    const { seed, random: next, pick, int } = seededRandom(testSeed("board follows its last build"));
    const engine = await openTestEngine({ now: () => NOW });
    const projects = ["p1", "p2"];
    await engine.setMany(projects.map((id) => ({ type: "project", id, fields: { name: id, order: id, deleted_at: null } })));
    const ids = Array.from({ length: 40 }, (_, i) => `t${i}`);
    const orders = ["a", "b", "c", "d"];
    const statuses = [null, "inbox-todo", "inbox-doing", "inbox-done", "p1-doing"];
    await engine.setMany(
      ids.slice(0, 30).map((id) => ({
        type: "task",
        id,
        fields: { title: pick(["Fence", "apple", "Bee"]), order: pick(orders), priority: int(1, 4), due: pick([null, TODAY, "2026-05-12"]), status: pick(statuses), done: false, deleted_at: null, project_id: pick([null, null, ...projects]) },
      })),
    );
    const groups: BoardGroup[] = ["none", "none", "priority", "due", "project", "parent"];
    const sorts: BoardSort[] = ["board", "board", "priority", "title", "status"];
    const viewOf = (): ViewPrefs => ({
      ...DEFAULT_PREFS,
      group: pick(groups),
      sort: pick(sorts),
      reverse: next() < 0.2,
      state: pick(["any", "any", "open"] as const),
      priorities: next() < 0.2 ? [1, 2] : [],
      hidden: next() < 0.2 ? ["inbox-doing"] : [],
      showEmpty: next() < 0.3,
    });
    let view = { prefs: viewOf(), search: "", subtaskCards: false, board: "inbox" };
    let last: BoardModel | null = null;
    for (let round = 0; round < 150; round++) {
      const context = `seed ${seed}, round ${round}`;
      if (next() < 0.08) view = { prefs: viewOf(), search: pick(["", "", "e"]), subtaskCards: next() < 0.3, board: pick(["inbox", "p1", ALL]) };
      const written = new Set<string>();
      const write = async (id: string, fields: Record<string, unknown>) => {
        written.add(id);
        await engine.set("task", id, fields);
      };
      for (let n = int(1, 3); n > 0; n--) {
        const id = pick(ids);
        const change = pick(["title", "title", "order", "done", "status", "status", "priority", "due", "project", "parent", "trash", "restore", "new", "column"] as const);
        if (change === "title") await write(id, { title: pick(["Fence", "apple", "Bee", "x"]) });
        else if (change === "order") await write(id, { order: pick(orders) });
        else if (change === "done") {
          const done = next() < 0.5;
          await write(id, { done, done_at: done ? NOW - pick([1, 30]) * 86_400_000 : null });
        } else if (change === "status") await write(id, { status: pick(statuses) });
        else if (change === "priority") await write(id, { priority: int(1, 4) });
        else if (change === "due") await write(id, { due: pick([null, TODAY, "2026-06-30"]) });
        else if (change === "project") await write(id, { project_id: pick([null, ...projects]) });
        else if (change === "parent") await write(id, { parent_id: pick([null, null, ...ids]) });
        else if (change === "trash") await write(id, { deleted_at: NOW });
        else if (change === "restore") await write(id, { deleted_at: null });
        else if (change === "new") await write(pick(ids.slice(30)), { title: "New", order: pick(orders), done: false, deleted_at: null });
        else await engine.set("column", "p1-doing", { board_id: "p1", name: `Doing ${round}`, kind: "doing", order: "m", deleted_at: null });
      }
      const options = { today: TODAY, filters: { ...view.prefs, search: view.search }, prefs: view.prefs, subtaskCards: view.subtaskCards };
      const model = buildBoard(engine, view.board, options);
      const scratch = await fresh(engine);
      expect(shape(model), context).toEqual(shape(buildBoard(scratch, view.board, options)));
      if (last) {
        const before = new Map(last.cards.map((c) => [c.task.id, c]));
        for (const card of model.cards) {
          const kept = before.get(card.task.id);
          if (kept && !written.has(card.task.id) && kept.boardId === card.boardId && kept.column === card.column) expect(card, `${context}, ${card.task.id}`).toBe(kept);
        }
      }
      last = model;
    }
  });
});
