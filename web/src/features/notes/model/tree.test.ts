import { describe, expect, it } from "vitest";
import { folder, note } from "../testing/views";
import { buildFolderTree, lastEditedAt, sortFolderTree, type FolderTree } from "./tree";
import { conflictLine, displayTitleInfo, uniqueTitle } from "./titles";
import { formatStamp } from "../../../core/data/clock";

/** The tree as nested names: folders as "name/" with their content. */
function shape(tree: FolderTree): unknown[] {
  const walk = (folders: FolderTree["folders"], notes: FolderTree["notes"]): unknown[] => [
    ...folders.map((n) => ({ [`${n.folder.name}/${n.depth}`]: walk(n.folders, n.notes) })),
    ...notes.map((n) => n.title),
  ];
  return walk(tree.folders, tree.notes);
}

describe("the folder tree", () => {
  it("orders keyed siblings by code unit, keyed before keyless, keyless by name ignoring case", () => {
    const notes = [
      note("n1", { title: "zeta" }),
      note("n2", { title: "Alpha" }),
      note("n3", { title: "b", order: "a" }),
      // Code-unit order puts "Z" before "a"; a locale comparison would not.
      note("n4", { title: "c", order: "Z" }),
      note("n5", { title: "alpha" }),
    ];
    expect(shape(buildFolderTree([], notes))).toEqual(["c", "b", "Alpha", "alpha", "zeta"]);
  });

  it("puts notes of missing or trashed folders and folders on a cycle at the top level", () => {
    const folders = [folder("A", { parent_id: "B" }), folder("B", { parent_id: "A" }), folder("C", { parent_id: "A" }), folder("D", { parent_id: "gone" })];
    const notes = [note("in-c", { folder_id: "C" }), note("lost", { folder_id: "gone" }), note("in-a", { folder_id: "A" })];
    const tree = buildFolderTree(folders, notes);
    // A and B point at each other: both on top; C under A keeps its parent.
    expect(shape(tree)).toEqual([{ "A/0": [{ "C/1": ["in-c"] }, "in-a"] }, { "B/0": [] }, { "D/0": [] }, "lost"]);
    expect(tree.nodes.size).toBe(4);
  });

  it("sorts by name with numbers by value, and by last edit newest first", () => {
    const at = (wall: number) => formatStamp(wall, 0, "d");
    const notes = [
      note("a", { title: "Note 10", created_at: 1 }, { title: at(50), order: at(999) }),
      note("b", { title: "note 2", created_at: 1 }, { title: at(10), body_rev: at(80) }),
      note("c", { title: "Note 1", created_at: 60 }, { folder_id: at(1000) }),
    ];
    const tree = buildFolderTree([folder("f10", { name: "F10" }), folder("f9", { name: "f9" })], notes);
    const byName = sortFolderTree(tree, "name", (n) => n.title);
    expect(shape(byName)).toEqual([{ "f9/0": [] }, { "F10/0": [] }, "Note 1", "note 2", "Note 10"]);
    // Moving (order, folder) does not count as an edit; a body revision does.
    expect(notes.map(lastEditedAt)).toEqual([50, 80, 60]);
    expect(shape(sortFolderTree(tree, "edited", (n) => n.title)).slice(2)).toEqual(["note 2", "Note 1", "Note 10"]);
    expect(sortFolderTree(tree, "manual", (n) => n.title)).toBe(tree);
  });
});

describe("titles", () => {
  it("marks the newer of two same-titled notes in one folder, not across folders", () => {
    const folders = [folder("f"), folder("g")];
    const notes = [
      note("new", { title: "plan", created_at: 20, folder_id: "f" }),
      note("old", { title: "Plan", created_at: 10, folder_id: "f" }),
      note("other", { title: "Plan", created_at: 5, folder_id: "g" }),
      note("e1", { title: "", created_at: 1 }),
      note("e2", { title: "  ", created_at: 2 }),
      note("orphan", { title: "Plan", created_at: 30, folder_id: "trashed" }),
    ];
    const { titles, conflicts } = displayTitleInfo(notes, folders);
    expect(Object.fromEntries(titles)).toEqual({
      old: "Plan",
      new: "plan (conflict)",
      other: "Plan",
      e1: "Untitled",
      e2: "Untitled (conflict)",
      orphan: "Plan",
    });
    expect([...conflicts].sort()).toEqual(["e2", "new"]);
    expect(conflictLine("plan (conflict)")).toBe("Another note in this folder has the same title; this one is shown as “plan (conflict)”.");
  });

  it.each([
    [[], "Untitled"],
    [["Untitled"], "Untitled 2"],
    [["untitled", "Untitled 2", "UNTITLED 3"], "Untitled 4"],
    [["Untitled 2"], "Untitled"],
  ])("uniqueTitle among %j is %j", (taken, want) => {
    expect(uniqueTitle(taken.map((title) => ({ title })), "Untitled")).toBe(want);
  });
});
