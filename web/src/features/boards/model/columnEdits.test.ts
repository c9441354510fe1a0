import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import { boardColumns, columnFor, columnOf, liveTask, moveToColumn, overWipLimit, type Column } from "../../tasks";
import { openTestEngine } from "../../tasks/testing/engine";
import {
  addColumn,
  addMissingColumns,
  cardOrderBetween,
  columnSlug,
  deleteColumn,
  materializeColumns,
  missingDefaultColumns,
  moveColumn,
  setDefaultColumns,
  updateColumn,
} from "./columnEdits";

const NOW = Date.UTC(2026, 4, 10, 12);
const open = () => openTestEngine({ now: () => NOW });

async function project(engine: RecordEngine, id: string, name = id): Promise<string> {
  await engine.set("project", id, { name, order: id, created_at: NOW, deleted_at: null });
  return id;
}

async function task(engine: RecordEngine, id: string, fields: Record<string, unknown> = {}) {
  await engine.set("task", id, { title: id, order: id, created_at: NOW, deleted_at: null, done: false, ...fields });
  return liveTask(engine, id)!;
}

const ids = (cs: readonly Column[]) => cs.map((c) => c.id);
const names = (cs: readonly Column[]) => cs.map((c) => c.name);

describe("default columns", () => {
  it.each([
    ["built in", undefined, ["p-todo", "p-doing", "p-done"]],
    [
      "two of a kind",
      [
        { name: "Next", kind: "doing" },
        { name: "Review", kind: "doing" },
        { name: "Shipped", kind: "done" },
      ],
      ["p-doing", "p-doing-2", "p-done"],
    ],
    ["a bad entry rejects the list", [{ name: " ", kind: "todo" }], ["p-todo", "p-doing", "p-done"]],
  ])("%s", async (_, list, expected) => {
    const engine = await open();
    if (list) await engine.set("setting", "boards", { default_columns: list });
    const columns = boardColumns(engine, "p");
    expect(ids(columns)).toEqual(expected);
    expect(columns.every((c) => c.virtual)).toBe(true);
    expect([...columns].sort((a, b) => (a.order < b.order ? -1 : 1))).toEqual(columns);
  });

  it("a change of the defaults keeps shaped and untouched boards as they were", async () => {
    const engine = await open();
    await project(engine, "a");
    await project(engine, "b");
    await addColumn(engine, "a", "Ideas", "todo", null);
    await setDefaultColumns(engine, [
      { name: "Open", kind: "todo" },
      { name: "Closed", kind: "done" },
    ]);
    expect(names(boardColumns(engine, "a"))).toEqual(["Ideas", "To do", "In progress", "Done"]);
    expect(names(boardColumns(engine, "b"))).toEqual(["To do", "In progress", "Done"]);
    expect(names(boardColumns(engine, "inbox"))).toEqual(["To do", "In progress", "Done"]);
    await project(engine, "c");
    expect(names(boardColumns(engine, "c"))).toEqual(["Open", "Closed"]);
  });

  it("keeps an archived board's columns and its tasks' places when the defaults change", async () => {
    const engine = await open();
    await engine.set("project", "old", { name: "Old", order: "o", created_at: NOW, deleted_at: null, archived_at: NOW });
    const t = await task(engine, "t", { project_id: "old", status: "old-doing" });
    await setDefaultColumns(engine, [{ name: "Open", kind: "todo" }]);
    const columns = boardColumns(engine, "old");
    expect(names(columns)).toEqual(["To do", "In progress", "Done"]);
    expect(columns.find((c) => c.id === liveTask(engine, t.id)!.status)?.name).toBe("In progress");
  });

  it("deleting the last live column shows the defaults again, and editing revives them as defaults", async () => {
    const engine = await open();
    const [first] = await materializeColumns(engine, "p");
    await updateColumn(engine, first!, { name: "Renamed", kind: "doing" });
    for (const c of boardColumns(engine, "p")) await deleteColumn(engine, c);
    const shown = boardColumns(engine, "p");
    expect(names(shown)).toEqual(["To do", "In progress", "Done"]);
    expect(shown.every((c) => c.virtual)).toBe(true);
    const again = await materializeColumns(engine, "p");
    expect(again.map((c) => [c.name, c.kind, c.virtual])).toEqual([
      ["To do", "todo", false],
      ["In progress", "doing", false],
      ["Done", "done", false],
    ]);
  });
});

describe("column edits", () => {
  it("adds after a column, first, or last for an unknown id; moves by index", async () => {
    const engine = await open();
    await addColumn(engine, "p", "After to do", "todo", "p-todo");
    await addColumn(engine, "p", "First", "todo", null);
    await addColumn(engine, "p", "Last", "done", "nope");
    expect(names(boardColumns(engine, "p"))).toEqual(["First", "To do", "After to do", "In progress", "Done", "Last"]);
    await moveColumn(engine, boardColumns(engine, "p")[0]!, 3);
    expect(names(boardColumns(engine, "p"))).toEqual(["To do", "After to do", "In progress", "First", "Done", "Last"]);
  });

  it("changing a done column to doing reopens every task in it", async () => {
    const engine = await open();
    await task(engine, "a", { status: "p-done", done: true, done_at: 1, project_id: null });
    await task(engine, "b", { done: true, done_at: 1 });
    await task(engine, "c", { status: "inbox-todo" });
    const done = boardColumns(engine, "inbox").find((c) => c.kind === "done")!;
    const moved = await updateColumn(engine, done, { kind: "doing" });
    expect(moved).toBe(2);
    for (const id of ["a", "b"]) expect(liveTask(engine, id)).toMatchObject({ done: false, doneAt: null, status: "inbox-done", startedAt: NOW });
    expect(liveTask(engine, "c")?.done).toBe(false);
  });

  it("moving into doing, done and back", async () => {
    const engine = await open();
    await task(engine, "t");
    await task(engine, "kid", { parent_id: "t" });
    await task(engine, "doneKid", { parent_id: "t", done: true, done_at: 5 });
    const columns = boardColumns(engine, "inbox");
    await moveToColumn(engine, liveTask(engine, "t")!, columns[1]!, { board_order: "x" });
    expect(liveTask(engine, "t")).toMatchObject({ status: "inbox-doing", startedAt: NOW, boardOrder: "x", done: false });
    await moveToColumn(engine, liveTask(engine, "t")!, columns[2]!);
    expect(liveTask(engine, "t")).toMatchObject({ status: "inbox-done", done: true, doneAt: NOW });
    expect(liveTask(engine, "kid")).toMatchObject({ done: true, doneAt: NOW });
    expect(liveTask(engine, "doneKid")?.doneAt).toBe(5);
    await moveToColumn(engine, liveTask(engine, "t")!, columns[0]!);
    expect(liveTask(engine, "t")).toMatchObject({ status: "inbox-todo", done: false, doneAt: null });
  });

  it("keeps subtasks open when the settings say so", async () => {
    const engine = await open();
    await engine.set("setting", "tasks", { complete_children: false });
    await task(engine, "t");
    await task(engine, "kid", { parent_id: "t" });
    await moveToColumn(engine, liveTask(engine, "t")!, columnFor(boardColumns(engine, "inbox"), "done")!);
    expect(liveTask(engine, "kid")?.done).toBe(false);
  });
});

describe("columnOf and columnFor", () => {
  const col = (id: string, kind: Column["kind"]): Column => ({ id, boardId: "b", name: id, kind, order: id, virtual: false, wipLimit: null });
  const cols = [col("a", "doing"), col("b", "todo"), col("c", "done"), col("d", "todo")];
  it.each([
    [{ status: "d", done: false }, "d"],
    [{ status: "c", done: false }, "b"],
    [{ status: "b", done: true }, "c"],
    [{ status: "gone", done: true }, "c"],
    [{ status: null, done: false }, "b"],
  ])("%o shows in %s", (t, expected) => expect(columnOf(t, cols)?.id).toBe(expected));
  it("falls back across kinds", () => {
    expect(columnFor([col("a", "doing"), col("z", "todo")], "doing")?.id).toBe("a");
    expect(columnFor([col("a", "doing")], "todo")?.id).toBe("a");
    expect(columnFor([col("a", "todo"), col("b", "todo")], "done")?.id).toBe("b");
  });
  it("WIP limit is over only beyond the limit", () => {
    expect(overWipLimit({ wipLimit: 2 }, 2)).toBe(false);
    expect(overWipLimit({ wipLimit: 2 }, 3)).toBe(true);
    expect(overWipLimit({ wipLimit: null }, 99)).toBe(false);
  });
  it("card order falls back to the list order", () => {
    const k = cardOrderBetween({ boardOrder: null, order: "B" }, { boardOrder: "D", order: "A" });
    expect(k > "B" && k < "D").toBe(true);
  });
});

describe("missing default columns", () => {
  const template = [
    { name: "Backlog", kind: "todo" as const },
    { name: "To do", kind: "todo" as const },
    { name: "Review", kind: "doing" as const },
    { name: "Done", kind: "done" as const },
  ];

  it("inserts next to template neighbours with slug ids, and numbers ids a live column holds", async () => {
    const engine = await open();
    await project(engine, "p");
    await materializeColumns(engine, "p");
    await engine.set("column", "p-c-review", { board_id: "p", name: "Old review", kind: "doing", order: "Z" });
    expect(missingDefaultColumns(boardColumns(engine, "p"), template).map((d) => d.name)).toEqual(["Backlog", "Review"]);
    const added = await addMissingColumns(engine, template, ["p"]);
    expect(added).toBe(2);
    const columns = boardColumns(engine, "p");
    expect(names(columns)).toEqual(["Backlog", "To do", "Review", "In progress", "Done", "Old review"]);
    expect(columns.find((c) => c.name === "Backlog")?.id).toBe("p-c-backlog");
    expect(columns.find((c) => c.name === "Review")?.id).toBe("p-c-review-2");
    expect(await addMissingColumns(engine, template, ["p"])).toBe(0);
  });

  it.each([
    ["  Won't fix!  ", "won-t-fix"],
    ["***", "column"],
    ["Über Größe", "über-größe"],
  ])("slug of %j is %j", (name, slug) => expect(columnSlug(name)).toBe(slug));
});
