import { describe, expect, it } from "vitest";
import { folder, note } from "../../testing/views";
import type { TreeItem } from "../moves";
import { buildFolderTree } from "../tree";
import { rowAtY, treeDropHit, type HitPlace } from "./dropHit";
import { treeRows } from "./rows";

// A holds A1 (holding x) and a; B is empty; t and u sit on top.
const tree = buildFolderTree(
  [folder("A", { order: "V" }), folder("B", { order: "W" }), folder("A1", { parent_id: "A", order: "V" })],
  [note("x", { folder_id: "A1", order: "V" }), note("a", { folder_id: "A", order: "V" }), note("t", { order: "V" }), note("u", { order: "W" })],
);
const open = treeRows(tree, new Set());
const bClosed = treeRows(tree, new Set(["B"]));
const row = (key: string, fraction: number): HitPlace => ({ kind: "row", key, fraction });
const n = (id: string): TreeItem => ({ type: "note", id });
const f = (id: string): TreeItem => ({ type: "folder", id });

describe("where a dragged item lands in the list", () => {
  it.each([
    ["a note over the upper half of a note goes before it", n("u"), row("note:t", 0.2), open, { parentId: null, index: 0 }, "before", "note:t"],
    ["a note over the lower half of a note goes after it", n("t"), row("note:u", 0.8), open, { parentId: null, index: 1 }, "after", "note:u"],
    ["a note moves across folders before a note", n("t"), row("note:a", 0.1), open, { parentId: "A", index: 0 }, "before", "note:a"],
    ["a note over a folder row goes into it, at the end", n("t"), row("folder:B", 0.1), open, { parentId: "B", index: 0 }, "into", "folder:B"],
    ["a folder over the middle of a folder goes inside at the end", f("B"), row("folder:A", 0.5), open, { parentId: "A", index: 1 }, "into", "folder:A"],
    ["a folder over the top 30 % of a folder goes before it", f("B"), row("folder:A", 0.1), open, { parentId: null, index: 0 }, "before", "folder:A"],
    ["a folder over the bottom of an open folder goes first inside", f("A"), row("folder:B", 0.9), open, { parentId: "B", index: 0 }, "first-inside", "folder:B"],
    ["a folder over the bottom of a closed folder goes after it", f("A"), row("folder:B", 0.9), bClosed, { parentId: null, index: 1 }, "after", "folder:B"],
    ["a folder over a note row goes into that note's folder", f("A1"), row("note:t", 0.5), open, { parentId: null, index: 2 }, "into", null],
    ["the heading is the top level", n("x"), { kind: "heading" } as HitPlace, open, { parentId: null, index: 2 }, "into", null],
    ["below the rows, a note goes after the last top-level note", n("x"), { kind: "below" } as HitPlace, open, { parentId: null, index: 2 }, "after", "note:u"],
    ["below the rows, a folder goes into the top level", f("A1"), { kind: "below" } as HitPlace, open, { parentId: null, index: 2 }, "into", null],
  ] as const)("%s", (_, item, place, rows, target, marker, rowKey) => {
    const spot = treeDropHit(tree, rows, place, item);
    expect(spot && { target: spot.target, marker: spot.marker, rowKey: spot.rowKey }).toEqual({ target, marker, rowKey });
    expect(spot!.into).toBe(marker === "into");
  });

  it.each([
    ["a note over itself", n("t"), row("note:t", 0.3)],
    ["a note over the half that is its own place", n("u"), row("note:t", 0.8)],
    ["a note into the folder it is in", n("x"), row("folder:A1", 0.5)],
    ["a folder over itself", f("A"), row("folder:A", 0.5)],
    ["a folder over its own child folder", f("A"), row("folder:A1", 0.1)],
    ["a folder over a note inside itself", f("A"), row("note:x", 0.5)],
    ["a folder below the rows when it is last already", f("B"), { kind: "below" } as HitPlace],
    ["the last top-level note below the rows", n("u"), { kind: "below" } as HitPlace],
    ["nothing under the pointer", n("t"), { kind: "none" } as HitPlace],
    ["the row of an empty folder", n("t"), row("empty:B", 0.5)],
    ["a row that is gone", n("t"), row("note:gone", 0.5)],
  ] as const)("gives no spot for %s", (_, item, place) => {
    expect(treeDropHit(tree, open, place, item)).toBeNull();
  });

  it("indents a first-inside line one level deeper than the folder", () => {
    expect(treeDropHit(tree, open, row("folder:A1", 0.95), f("B"))?.depth).toBe(2);
  });
});

describe("the row under the pointer", () => {
  const bounds = [
    { key: "a", top: 0, bottom: 30 },
    { key: "b", top: 40, bottom: 70 },
  ];
  it.each([
    [15, { key: "a", fraction: 0.5 }],
    [40, { key: "b", fraction: 0 }],
    [32, { key: "a", fraction: 1 }],
    [37, { key: "b", fraction: 0 }],
    [72, { key: "b", fraction: 1 }],
    [74, null],
    [-4, null],
  ])("at y %d", (y, want) => {
    expect(rowAtY(bounds, y)).toEqual(want);
  });
});
