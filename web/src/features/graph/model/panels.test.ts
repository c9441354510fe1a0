import { describe, expect, it } from "vitest";
import { buildGraphModel } from "./build";
import { applyGraphFilters, DEFAULT_TOGGLES } from "./visibility";
import { buildGraphTree, collapsedNodes, shownTree } from "./tree";
import {
  activeFilterCount,
  coveredByChosen,
  filterCountText,
  folderRows,
  listOrder,
  moreText,
  recentNotes,
  rootSections,
  tagChips,
  toggleFolder,
  treeOutline,
  withText,
} from "./panels";
import { input } from "./testModel";
import { toolbarDensity } from "./views";

const folders = [
  { id: "top", name: "Top", parentId: null },
  { id: "sub10", name: "Sub 10", parentId: "top" },
  { id: "sub2", name: "Sub 2", parentId: "top" },
  { id: "deep", name: "Deep", parentId: "sub2" },
  { id: "aside", name: "Aside", parentId: null },
];

const model = buildGraphModel(
  input(
    [
      { id: "a", title: "Alpha", folder: "top", text: "[[Beta]] [[Gamma]] [[Delta]] [[Nowhere]]", tags: ["Work/plan", "home"] },
      { id: "b", title: "Beta", folder: "sub2", text: "[[Alpha]]", tags: ["work"] },
      { id: "c", title: "Gamma", folder: "deep", text: "[[Alpha]]", tags: ["work/plan"] },
      { id: "d", title: "Delta", folder: "aside", text: "" },
      { id: "e", title: "Epsilon", folder: "sub10", text: "" },
    ],
    { folders },
  ),
);
const idx = (key: string): number => model.byKey.get(key)!;

describe("the folder filter", () => {
  it("lists folders as a tree, siblings by number-aware name, counting notes of subfolders", () => {
    expect(folderRows(model).map((r) => `${"-".repeat(r.depth)}${r.name}:${r.count}`)).toEqual(["Aside:1", "Top:4", "-Sub 2:2", "--Deep:1", "-Sub 10:1"]);
  });

  it.each([
    ["a parent after a child leaves only the parent", ["deep"], "top", ["top"]],
    ["a sibling is kept", ["aside"], "sub2", ["aside", "sub2"]],
    ["choosing a chosen folder unchooses it", ["top", "aside"], "top", ["aside"]],
    ["a child under a chosen parent is added alongside", ["sub2"], "sub10", ["sub2", "sub10"]],
  ])("%s", (_name, chosen, id, expected) => {
    expect(toggleFolder(model, chosen, id)).toEqual(expected);
  });

  it("shows descendants of a chosen folder as covered", () => {
    expect(coveredByChosen(model, ["top"], "deep")).toBe(true);
    expect(coveredByChosen(model, ["top"], "top")).toBe(false);
    expect(coveredByChosen(model, ["sub10"], "deep")).toBe(false);
  });
});

describe("tag chips and the filter count", () => {
  it("puts chosen tags first, then the most used, and searches without the #", () => {
    expect(tagChips(model, ["home"]).chips.map((c) => `${c.tag}:${c.count}`)).toEqual(["home:1", "work/plan:2", "work:1"]);
    expect(tagChips(model, [], "#PLAN").chips.map((c) => c.tag)).toEqual(["work/plan"]);
    const limited = tagChips(model, [], "", 1);
    expect([limited.chips.length, limited.more, limited.total]).toEqual([1, 2, 3]);
  });

  it("counts chosen folders and tags still present and toggles off their defaults", () => {
    expect(activeFilterCount(model, { folders: [], tags: [] }, DEFAULT_TOGGLES)).toBe(0);
    expect(activeFilterCount(model, { folders: ["top", "gone"], tags: ["work", "missing"] }, { ...DEFAULT_TOGGLES, unresolved: true, orphans: false })).toBe(4);
    expect([filterCountText(1), filterCountText(3)]).toEqual(["1 filter on", "3 filters on"]);
  });
});

describe("the root picker", () => {
  it("offers the current note, recent notes and the most linked without a query", () => {
    const sections = rootSections(model, idx("n:b"), recentNotes(["page:/today", "note:b", "note:gone", "note:c"]), "");
    expect(sections.map((s) => `${s.title}:${s.nodes.map((n) => model.nodes[n]!.label).join(",")}`)).toEqual([
      "Current note:Beta",
      "Recent:Gamma",
      "Most linked:Alpha,Beta,Gamma,Delta,Epsilon",
    ]);
  });

  it("ranks matches for a query under Notes, and has no section without a match", () => {
    expect(rootSections(model, null, [], "ta").map((s) => s.nodes.map((n) => model.nodes[n]!.label))).toEqual([["Beta", "Delta"]]);
    expect(rootSections(model, null, [], "zzz")).toEqual([]);
  });
});

describe("the list panel", () => {
  it("orders visible nodes by degree, then title, and names up to three neighbours", () => {
    const vis = applyGraphFilters(model, { folders: [], tags: [] }, { ...DEFAULT_TOGGLES, unresolved: true });
    expect(listOrder(model, vis.nodes).map((n) => model.nodes[n]!.label)).toEqual(["Alpha", "Beta", "Delta", "Gamma", "Nowhere", "Epsilon"]);
    expect(withText(model, [idx("n:b"), idx("n:c"), idx("n:d"), idx("u:nowhere")])).toBe("With Beta, Gamma, Delta and 1 more");
  });

  it("outlines the shown tree depth first with hidden and cut counts", () => {
    const vis = applyGraphFilters(model, { folders: [], tags: [] }, DEFAULT_TOGGLES);
    const tree = buildGraphTree(model, vis, idx("n:b"), "out", 2)!;
    const collapsed = collapsedNodes(tree);
    const rows = treeOutline(tree, shownTree(tree, collapsed, model.nodes.length), collapsed);
    expect(rows.map((r) => `${r.level}:${model.nodes[r.node]!.label}:+${r.cut}`)).toEqual(["0:Beta:+0", "1:Alpha:+0", "2:Delta:+0", "2:Gamma:+0"]);
  });

  it("offers the next batch of at most 200 rows", () => {
    expect(moreText(200, 200)).toBeNull();
    expect(moreText(200, 540)).toBe("Show 200 more · 340 left");
    expect(moreText(400, 450)).toBe("Show 50 more · 50 left");
  });
});

describe("the toolbar density", () => {
  it.each([
    [1200, true, "full", false],
    [1199, true, "compact", false],
    [999, true, "tight", false],
    [829, true, "tight", true],
    [840, false, "full", false],
    [700, false, "compact", false],
    [699, false, "tight", false],
    [599, false, "tight", true],
  ] as const)("%i px, rooted %s: %s", (width, rooted, density, wrap) => {
    expect(toolbarDensity(width, rooted)).toEqual({ density, wrap });
  });
});
