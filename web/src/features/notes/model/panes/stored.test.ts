import { describe, expect, it } from "vitest";
import { readStoredLayout, storedLayout } from "./stored";
import { countingIds, picture } from "./testing";
import { defaultLayout } from "./layout";

const read = (value: unknown) => readStoredLayout(value, countingIds());
const panes = (...ids: string[]) => Object.fromEntries(ids.map((id) => [id, { noteId: `n-${id}` }]));
const leaf = (pane: string) => ({ pane });

describe("reading a stored layout", () => {
  it.each([
    ["nothing", undefined],
    ["a string", "{}"],
    ["an array", [1, 2]],
    ["version 2", { v: 2, root: leaf("a"), panes: panes("a") }],
    ["no tree", { v: 1, panes: panes("a") }],
    ["a leaf of an unknown pane", { v: 1, root: leaf("zz"), panes: panes("a") }],
    ["a split with a bad axis", { v: 1, root: { split: "diagonal", children: [leaf("a")] }, panes: panes("a") }],
  ])("gives the default layout for %s", (_, value) => {
    const layout = read(value);
    expect(layout).toEqual(defaultLayout(countingIds()));
  });

  it("keeps recent notes and the hidden list when the tree is unusable", () => {
    const layout = read({ v: 1, root: null, recentNotes: ["a", "", "a", 3, "b"], listHidden: true });
    expect([layout.recentNotes, layout.listHidden, picture(layout.root)]).toEqual([["a", "b"], true, "p1"]);
    expect(read({ v: 1, listHidden: "yes" }).listHidden).toBe(false);
  });

  it("normalises stored fractions to units", () => {
    const layout = read({ v: 1, root: { split: "row", children: ["a", "b", "c"].map(leaf), sizes: [0.3333, 0.3333, 0.3333] }, panes: panes("a", "b", "c") });
    expect(picture(layout.root)).toBe("row(a:3334,b:3333,c:3333)");
  });

  it("keeps the first four panes in reading order of six", () => {
    const root = {
      split: "column",
      children: [
        { split: "row", children: ["a", "b", "c"].map(leaf), sizes: [1, 1, 1] },
        { split: "row", children: ["d", "e", "f"].map(leaf), sizes: [1, 1, 1] },
      ],
      sizes: [0.5, 0.5],
    };
    const layout = read({ v: 1, root, panes: panes("a", "b", "c", "d", "e", "f"), active: "f", recentPanes: ["e", "c"] });
    expect(picture(layout.root)).toBe("column(row(a:3334,b:3333,c:3333):5000,d:5000)");
    expect(Object.keys(layout.panes).sort()).toEqual(["a", "b", "c", "d"]);
    expect(layout.active).toBe("a");
    expect(layout.recentPanes).toEqual(["a", "c", "b", "d"]);
  });

  it("drops bad children with their sizes, repeated panes, and nodes deeper than sixteen levels", () => {
    let deep: unknown = leaf("d");
    for (let i = 0; i < 17; i++) deep = { split: i % 2 ? "row" : "column", children: [deep] };
    const root = {
      split: "row",
      children: [leaf("a"), 42, leaf("a"), { split: "column", children: [] }, leaf("b"), deep],
      sizes: [0.2, 0.1, 0.1, 0.1, 0.5, 0.1],
    };
    const layout = read({ v: 1, root, panes: { ...panes("a", "b", "d"), "": {}, x: "not an object" }, active: "b" });
    expect(picture(layout.root)).toBe("row(a:2857,b:7143)");
    expect(layout.active).toBe("b");
    expect(layout.panes.a).toEqual({ id: "a", noteId: "n-a", mode: null });
  });

  it("reads sixteen levels below the root, and treats a size that is not a number as making all equal", () => {
    let deep: unknown = leaf("b");
    for (let i = 0; i < 15; i++) deep = { split: "column", children: [deep] };
    const layout = read({ v: 1, root: { split: "row", children: [leaf("a"), deep], sizes: [0.8, "x"] }, panes: panes("a", "b") });
    expect(picture(layout.root)).toBe("row(a:5000,b:5000)");
  });

  it("keeps known modes and non-empty note ids only", () => {
    const layout = read({
      v: 1,
      root: { split: "row", children: ["a", "b"].map(leaf) },
      panes: { a: { noteId: "", mode: "read" }, b: { noteId: 5, mode: "fancy" } },
    });
    expect(layout.panes).toEqual({ a: { id: "a", noteId: null, mode: "read" }, b: { id: "b", noteId: null, mode: null } });
  });

  it("round-trips through its stored form", () => {
    const first = read({ v: 1, root: { split: "row", children: ["a", "b", "c"].map(leaf), sizes: [3, 2, 5] }, panes: panes("a", "b", "c"), active: "c" });
    const again = read(JSON.parse(JSON.stringify(storedLayout(first))));
    expect(again).toEqual(first);
  });
});
