import { describe, expect, it } from "vitest";
import { folder, note } from "../../testing/views";
import { buildFolderTree } from "../tree";
import { folderChoices, folderChooserLabel, folderPathNames, notesFolderOptions, treeRows } from "./rows";

// A holds A1 (holding x) and a; B is empty; t sits on top.
const tree = buildFolderTree(
  [folder("A", { order: "V" }), folder("B", { order: "W" }), folder("A1", { parent_id: "A", order: "V" })],
  [note("x", { folder_id: "A1", order: "V" }), note("a", { folder_id: "A", order: "V" }), note("t", { order: "V" })],
);
const keys = (rows: ReturnType<typeof treeRows>) => rows.map((r) => `${"  ".repeat(r.depth)}${r.key}${r.type === "folder" && !r.open ? ` (${r.count})` : ""}`);

describe("the list's rows", () => {
  it("lists open folders' folders, then notes; an open empty folder says so", () => {
    expect(keys(treeRows(tree, new Set()))).toEqual(["folder:A", "  folder:A1", "    note:x", "  note:a", "folder:B", "  empty:B", "note:t"]);
  });

  it("counts the notes of a closed folder over its subtree", () => {
    expect(keys(treeRows(tree, new Set(["A"])))).toEqual(["folder:A (2)", "folder:B", "  empty:B", "note:t"]);
  });

  it.each([
    ["A", ["folder:A", "  folder:A1", "    note:x", "  new-folder", "  note:a", "folder:B", "  empty:B", "note:t"]],
    ["B", ["folder:A", "  folder:A1", "    note:x", "  note:a", "folder:B", "  new-folder", "note:t"]],
    [null, ["folder:A", "  folder:A1", "    note:x", "  note:a", "folder:B", "  empty:B", "new-folder", "note:t"]],
  ] as const)("puts the new-folder field in %j after the folders", (parent, want) => {
    expect(keys(treeRows(tree, new Set(), parent))).toEqual(want);
  });

  it("names folder paths outermost first and offers folders to move to", () => {
    expect(folderPathNames(tree, "A1")).toEqual(["A", "A1"]);
    expect(folderPathNames(tree, null)).toEqual([]);
    // As an option shows it: leading ordinary spaces are dropped there, so the indent must not be made of them.
    const shown = (label: string) => label.replace(/^[\t\n\f\r ]+/, "");
    expect(folderChoices(tree).map(folderChooserLabel).map(shown)).toEqual(["A", "\u00a0\u00a0A1", "B"]);
    expect(folderChoices(tree, new Set(["A"])).map((c) => c.id)).toEqual(["B"]);
    expect(folderChooserLabel(null)).toBe("(no folder)");
  });

  it.each([
    [null, undefined, ["(no folder)", "A", "\u2002A1", "B"]],
    ["A1", "The project’s folder (or the default)", ["The project’s folder (or the default)", "A", "\u2002A1", "B"]],
    ["gone", undefined, ["(no folder)", "A", "\u2002A1", "B", "(a deleted folder)"]],
  ] as const)("offers the notes folders for %j, indented by en spaces", (value, empty, want) => {
    const options = notesFolderOptions(tree, value, empty);
    expect(options.map((o) => o.label)).toEqual(want);
    expect(options[0]!.value).toBe("");
    if (value === "gone") expect(options.at(-1)!.value).toBe("gone");
  });

  it("keeps at most eight levels of a deep path", () => {
    const deep = Array.from({ length: 10 }, (_, i) => folder(`f${i}`, i === 0 ? {} : { parent_id: `f${i - 1}` }));
    expect(folderPathNames(buildFolderTree(deep, []), "f9")).toEqual(["f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"]);
  });
});
