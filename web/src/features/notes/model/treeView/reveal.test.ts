import { describe, expect, it } from "vitest";
import { folder } from "../../testing/views";
import { buildFolderTree } from "../tree";
import { folderAndAncestors } from "./reveal";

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
});
