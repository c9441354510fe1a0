import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setUndoToaster, undoLast, type ToastRequest } from "../../../../core/data/undo";
import { createStore } from "../../../../lib/store";
import { openTestEngine } from "../../../tasks/testing/engine";
import { createFolder, createNote } from "../create";
import { notesData } from "../data";
import type { TreeSort } from "../tree";
import { createTreeMover } from "./moveQueue";
import { readCollapsed, readSort } from "./prefs";

let shown: (ToastRequest & { open: boolean })[] = [];
beforeEach(() => {
  shown = [];
  setUndoToaster((request) => {
    const entry = { ...request, open: true };
    shown.push(entry);
    return { dismiss: () => void (entry.open = false), isShown: () => entry.open };
  });
});
afterEach(() => setUndoToaster(null));

const open = () => shown.filter((t) => t.open).map((t) => [t.title, t.description]);

async function setup(titles: string[]) {
  const engine = await openTestEngine();
  const ids: string[] = [];
  for (const title of titles) ids.push(await createNote(engine, title, null, notesData(engine).tree.notes));
  const sort = createStore<TreeSort>("manual");
  const mover = createTreeMover(engine, sort);
  const order = () => notesData(engine).tree.notes.map((n) => n.title);
  return { engine, ids, sort, mover, order };
}

describe("moving in the notes list", () => {
  it("joins two quick key moves into one notice, and drops it when the note is back", async () => {
    const { ids, mover, order } = await setup(["a", "b", "c"]);
    const c = { type: "note" as const, id: ids[2]! };
    // Both asked at once: the second runs on what the first left.
    await Promise.all([mover.moveBy(c, -1), mover.moveBy(c, -1)]);
    expect(order()).toEqual(["c", "a", "b"]);
    expect(open()).toEqual([["Note moved", "c · now 1st in the top level"]]);
    await mover.moveBy(c, 1);
    expect(open()).toEqual([["Note moved", "c · now 2nd in the top level"]]);
    await mover.moveBy(c, 1);
    expect(order()).toEqual(["a", "b", "c"]);
    expect(open()).toEqual([]);
    expect(await mover.moveBy(c, 1)).toBe(false);
  });

  it("undoes every merged move at once", async () => {
    const { ids, mover, order } = await setup(["a", "b", "c"]);
    await mover.moveBy({ type: "note", id: ids[0]! }, 1);
    await mover.moveBy({ type: "note", id: ids[0]! }, 1);
    expect(order()).toEqual(["b", "c", "a"]);
    expect(undoLast()).toBe(true);
    expect(order()).toEqual(["a", "b", "c"]);
  });

  it("a move while sorted keeps what was shown, switches to manual, and undo brings the sort back", async () => {
    const { ids, mover, order, sort } = await setup(["c", "a", "b"]);
    sort.set("name");
    // Shown a, b, c: put c between a and b.
    await mover.move({ type: "note", id: ids[0]! }, { parentId: null, index: 1 }, false);
    expect(sort.get()).toBe("manual");
    expect(order()).toEqual(["a", "c", "b"]);
    expect(open()).toEqual([["Now in manual order", "c moved; the rest stay as they were shown."]]);
    expect(undoLast()).toBe(true);
    expect(sort.get()).toBe("name");
    expect(order()).toEqual(["c", "a", "b"]);
  });

  it("a move while sorted onto the manual order as it is still switches to it", async () => {
    const { ids, mover, order, sort } = await setup(["b", "a"]);
    sort.set("name");
    // Shown a, b; b up gives b, a: the manual order already.
    expect(await mover.moveBy({ type: "note", id: ids[0]! }, -1)).toBe(true);
    expect(sort.get()).toBe("manual");
    expect(order()).toEqual(["b", "a"]);
    expect(open()).toEqual([["Now in manual order", "b moved; the rest stay as they were shown."]]);
    expect(undoLast()).toBe(true);
    expect(sort.get()).toBe("name");
  });

  it("a move into a folder keeps the sort and names the folder", async () => {
    const { engine, ids, mover, sort } = await setup(["a"]);
    const folder = await createFolder(engine, "Work", null, []);
    sort.set("edited");
    await mover.move({ type: "note", id: ids[0]! }, { parentId: folder, index: 0 }, true);
    expect(sort.get()).toBe("edited");
    expect(open()).toEqual([["Note moved to Work", "a"]]);
  });

  it("a folder into its own subtree gives no notice", async () => {
    const { engine, mover } = await setup([]);
    const outer = await createFolder(engine, "Outer", null, []);
    const inner = await createFolder(engine, "Inner", outer, []);
    expect(await mover.move({ type: "folder", id: outer }, { parentId: inner, index: 0 }, true)).toBe(false);
    expect(open()).toEqual([]);
  });
});

describe("stored list choices", () => {
  it.each([
    ["name", "name"],
    ["edited", "edited"],
    ["manual", "manual"],
    ["NAME", "manual"],
    [null, "manual"],
  ] as const)("sort %j reads %j", (raw, want) => expect(readSort(raw)).toBe(want));

  it.each([
    ['["a","b"]', ["a", "b"]],
    ['["a",3,null]', ["a"]],
    ["{}", []],
    ["not json", []],
    [null, []],
  ] as const)("collapsed %j reads %j", (raw, want) => expect([...readCollapsed(raw)]).toEqual(want));
});
