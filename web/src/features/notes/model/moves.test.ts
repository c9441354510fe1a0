import { describe, expect, it } from "vitest";
import { folder, note } from "../testing/views";
import { locateItem, moveTreeItem, positionBy, type TreeItem, type TreePosition } from "./moves";
import { buildFolderTree, sortFolderTree } from "./tree";

// A (V) holding A1 and notes a1 (V), a2 (W), keyless a3, a4; B (W) empty;
// top-level notes t1 (V), t2 (W); "stray" sits in a trashed folder.
const folders = [folder("A", { order: "V" }), folder("B", { order: "W" }), folder("A1", { parent_id: "A", order: "V" })];
const notes = [
  note("a1", { folder_id: "A", order: "V" }),
  note("a2", { folder_id: "A", order: "W" }),
  note("a3", { folder_id: "A" }),
  note("a4", { folder_id: "A" }),
  note("t1", { order: "V" }),
  note("t2", { order: "W" }),
  note("stray", { folder_id: "trashed", order: "X" }),
];
const tree = buildFolderTree(folders, notes);
const n = (id: string): TreeItem => ({ type: "note", id });
const f = (id: string): TreeItem => ({ type: "folder", id });
const at = (parentId: string | null, index: number): TreePosition => ({ parentId, index });

describe("moveTreeItem", () => {
  it.each([
    ["a note to the place it has", n("a1"), at("A", 0), null],
    ["a note past the end", n("t2"), at(null, 99), [{ type: "note", id: "t2", fields: { order: "Y" } }]],
    ["a folder into itself", f("A"), at("A", 0), null],
    ["a folder into its own child", f("A"), at("A1", 0), null],
    ["into a missing folder", n("a1"), at("nowhere", 0), null],
    ["an item the tree does not hold", n("ghost"), at(null, 0), null],
    ["a note after its keyed neighbour", n("a1"), at("A", 1), [{ type: "note", id: "a1", fields: { order: "X" } }]],
    ["a keyless note to the front, the keyless tail left alone", n("a4"), at("A", 0), [{ type: "note", id: "a4", fields: { order: "U" } }]],
    ["a note into an empty folder, its key still fitting", n("a1"), at("B", 0), [{ type: "note", id: "a1", fields: { folder_id: "B" } }]],
    ["a note into another list", n("a2"), at(null, 1), [{ type: "note", id: "a2", fields: { order: "VV", folder_id: null } }]],
    ["a note shown on top whose stored folder is trashed, to its place", n("stray"), at(null, 2), [{ type: "note", id: "stray", fields: { folder_id: null } }]],
    ["a folder to the top level", f("A1"), at(null, 0), [{ type: "folder", id: "A1", fields: { order: "U", parent_id: null } }]],
  ] as const)("%s", (_, item, target, want) => {
    expect(moveTreeItem(tree, item, target)).toEqual(want);
  });

  it("with re-key all, stores the shown (sorted) order in every list", () => {
    const sorted = sortFolderTree(tree, "name", (x) => x.title);
    // Shown by name on top: stray (X), t1 (V), t2 (W); t1 leaves for B.
    const writes = moveTreeItem(sorted, n("t1"), at("B", 0), true)!;
    const keys = Object.fromEntries(writes.map((w) => [w.id, w.fields]));
    expect(keys.t1).toMatchObject({ folder_id: "B" });
    const orderOf = (id: string) => (keys[id]?.order as string | undefined) ?? notes.find((x) => x.id === id)!.order;
    expect(orderOf("stray") < orderOf("t2")).toBe(true);
    // A's keyless tail a3, a4 is already in sibling order: it stays keyless.
    expect(keys.a3).toBeUndefined();
    expect(keys.a4).toBeUndefined();
    const firstNote = writes.findIndex((w) => w.type === "note");
    expect(writes.slice(0, firstNote).every((w) => w.type === "folder")).toBe(true);
    expect(writes.slice(firstNote).every((w) => w.type === "note")).toBe(true);
  });

  it("with re-key all, keys a keyless tail shown out of sibling order", () => {
    const list = [note("k1", { title: "Note 10" }), note("k2", { title: "Note 9" }), note("k3", { title: "Z", order: "V" })];
    // By name, numbers by value: Note 9, Note 10, Z. Manual order would put "Note 10" first.
    const sorted = sortFolderTree(buildFolderTree([], list), "name", (x) => x.title);
    const keys = Object.fromEntries(moveTreeItem(sorted, n("k3"), at(null, 0), true)!.map((w) => [w.id, w.fields.order as string]));
    const k3 = keys.k3 ?? "V";
    expect(k3 < keys.k2! && keys.k2! < keys.k1!).toBe(true);
  });

  it("keeps a keyless tail in sibling order keyless when re-keying all", () => {
    const list = [note("k1", { title: "b" }), note("k2", { title: "a" }), note("k3", { title: "c", order: "V" })];
    const sorted = sortFolderTree(buildFolderTree([], list), "name", (x) => x.title);
    // Shown c, a, b is already the stored order (keyed c, then keyless by name): nothing to write.
    expect(moveTreeItem(sorted, n("k3"), at(null, 0), true)).toBeNull();
    expect(moveTreeItem(sorted, n("k3"), at(null, 2), true)).toBeNull();
  });
});

describe("positions", () => {
  it("locates items and steps within their own list only", () => {
    expect(locateItem(tree, f("A1"))).toEqual(at("A", 0));
    expect(locateItem(tree, n("stray"))).toEqual(at(null, 2));
    expect(positionBy(tree, n("a1"), 1)).toEqual(at("A", 1));
    expect(positionBy(tree, n("a1"), -1)).toBeNull();
    expect(positionBy(tree, n("a4"), 1)).toBeNull();
  });
});
