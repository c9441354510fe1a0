import { describe, expect, it } from "vitest";
import { folder } from "../../testing/views";
import { buildFolderTree } from "../tree";
import { folderAndAncestors, REVEAL_MAX_ANCESTORS, revealFolderOf, revealFolderState } from "./reveal";

describe("the folders opened to show one", () => {
  it("gives the folder and its ancestors, innermost first, and nothing for an unknown folder", () => {
    const tree = buildFolderTree([folder("A"), folder("B", { parent_id: "A" }), folder("C", { parent_id: "B" })], []);
    expect(folderAndAncestors(tree, "C")).toEqual(["C", "B", "A"]);
    expect(folderAndAncestors(tree, "A")).toEqual(["A"]);
    expect(folderAndAncestors(tree, "gone")).toEqual([]);
  });

  it("stops at a parent cycle", () => {
    const tree = buildFolderTree([folder("A", { parent_id: "B" }), folder("B", { parent_id: "A" })], []);
    expect(new Set(folderAndAncestors(tree, "A"))).toEqual(new Set(["A", "B"]));
  });

  it("opens at most 64 ancestors of a deep folder", () => {
    const chain = Array.from({ length: 80 }, (_, i) => folder(`f${i}`, i === 0 ? {} : { parent_id: `f${i - 1}` }));
    const path = folderAndAncestors(buildFolderTree(chain, []), "f79");
    expect(path).toHaveLength(1 + REVEAL_MAX_ANCESTORS);
    expect(path[0]).toBe("f79");
    expect(path.at(-1)).toBe("f15");
  });
});

describe("the history state that asks for a folder", () => {
  it.each([
    [revealFolderState("f1"), "f1"],
    [{ revealFolder: "f1", pane: "pabcdef" }, "f1"],
    [{ revealFolder: "" }, null],
    [{ revealFolder: 3 }, null],
    [{ pane: "pabcdef" }, null],
    [null, null],
  ])("%j asks for %j", (state, want) => {
    expect(revealFolderOf(state)).toBe(want);
  });
});
