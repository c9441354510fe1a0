import { describe, expect, it } from "vitest";
import { buildGraphModel, graphStructureHash } from "./build";
import { Cyrb53, jobHash } from "./hash";
import { groupNodes } from "./groups";
import { applyGraphFilters, DEFAULT_TOGGLES, localGraph } from "./visibility";
import { buildGraphTree, collapsedNodes, shownTree, treeBadge } from "./tree";
import { defaultGraphRoot } from "./root";
import { matchOrder, matchStatus, rootCandidates, searchGraph } from "./search";
import { readFilters, readPrefs, DEFAULT_PREFS } from "./prefs";
import { describeNode, graphSummary, treeContext } from "./describe";
import { graphPageState, viewInfo } from "./views";
import { activeFilterCount } from "./panels";
import { input } from "./testModel";

const all = { folders: [], tags: [] };
const edgeList = (m: ReturnType<typeof buildGraphModel>) => m.edges.map((e) => `${m.nodes[e.source]!.key}>${m.nodes[e.target]!.key}:${e.kind}:${e.weight}`);

describe("building the model", () => {
  it("orders nodes by kind, then key, and weights repeated references", () => {
    const m = buildGraphModel(
      input(
        [
          { id: "b", title: "Bee", text: "[[Aye]] [[Aye]] [[Foo]] ![pic](attachment:ff) [[Bee]]", tasks: ["t1", "t1", "gone"] },
          { id: "a", title: "Aye", text: "[[foo]] [[Bee]] ![](attachment:aa)" },
          { id: "c", title: "See", text: null },
        ],
        {
          tasks: [
            { id: "t1", title: "Task one", noteId: "b", projectId: "p1", done: false },
            { id: "t0", title: "", noteId: "a", projectId: "p1", done: true },
          ],
          projects: [{ id: "p1", name: "Proj", swatch: 3 }],
        },
      ),
    );
    expect(m.nodes.map((n) => n.key)).toEqual(["n:a", "n:b", "n:c", "u:foo", "a:aa", "a:ff", "t:t0", "t:t1", "p:p1"]);
    // The first spelling met in id order labels the shared unresolved node.
    expect(m.nodes[3]!.label).toBe("foo");
    expect(m.nodes[4]!.label).toBe("Attachment");
    expect(m.nodes[5]!.label).toBe("pic");
    expect(m.nodes[6]!.label).toBe("Untitled task");
    expect(edgeList(m)).toEqual([
      "n:a>u:foo:link:1",
      "n:a>n:b:link:1",
      "n:a>a:aa:embed:1",
      "n:a>t:t0:task:1",
      "n:b>n:a:link:2",
      "n:b>u:foo:link:1",
      "n:b>a:ff:embed:1",
      "n:b>t:t1:task:1",
      "p:p1>t:t0:project:1",
      "p:p1>t:t1:project:1",
      "p:p1>n:a:project-note:1",
      "p:p1>n:b:project-note:1",
    ]);
    expect(m.missingBodies).toEqual(["c"]);
    expect(m.nodes[0]!).toMatchObject({ outLinks: 1, backlinks: 1, degree: 5 });
    expect(m.nodes.map((n) => n.label).sort((x, y) => m.nodes.find((n) => n.label === x)!.sort - m.nodes.find((n) => n.label === y)!.sort)).toEqual([
      "Attachment",
      "Aye",
      "Bee",
      "foo",
      "pic",
      "Proj",
      "See",
      "Task one",
      "Untitled task",
    ]);
  });

  it("hashes structure with 32-bit arithmetic and changes with any link", () => {
    const h = new Cyrb53().str("a").num(1).toString();
    expect(h).toBe(new Cyrb53().str("a").num(1).toString());
    expect(h).not.toBe(new Cyrb53().str("a").num(2).toString());
    expect(new Cyrb53().value()).toBeLessThan(2 ** 53);
    const one = buildGraphModel(input([{ id: "a", text: "[[b]]" }, { id: "b" }]));
    const two = buildGraphModel(input([{ id: "a", text: "" }, { id: "b", text: "[[a]]" }]));
    expect(one.structure).toMatch(/^2\.1\.[0-9a-z]+$/);
    expect(one.structure).not.toBe(two.structure);
    expect(graphStructureHash(one)).toBe(one.structure);
    expect(jobHash([new Uint32Array([1, 2])])).not.toBe(jobHash([new Uint32Array([2, 1])]));
    expect(jobHash([new Uint32Array([1]), new Uint32Array([])])).not.toBe(jobHash([new Uint32Array([]), new Uint32Array([1])]));
  });
});

describe("visibility", () => {
  const withTasks = () =>
    buildGraphModel(
      input([{ id: "a", text: "" }, { id: "b", text: "[[a]]" }, { id: "tpl", template: true, text: "[[a]]" }, { id: "lone", text: "" }], {
        tasks: [{ id: "t", title: "T", noteId: "a", projectId: "p", done: false }],
        projects: [{ id: "p", name: "P", swatch: 0 }],
      }),
    );
  const shown = (m: ReturnType<typeof withTasks>, v: { nodes: Uint8Array }) => m.nodes.filter((n) => v.nodes[n.index]).map((n) => n.key);

  it.each([
    [{}, ["n:a", "n:b", "n:lone"]],
    [{ orphans: false }, ["n:a", "n:b"]],
    [{ templates: true }, ["n:a", "n:b", "n:lone", "n:tpl"]],
    [{ projects: true }, ["n:a", "n:b", "n:lone", "p:p"]],
    [{ projects: true, tasks: true }, ["n:a", "n:b", "n:lone", "t:t", "p:p"]],
  ])("toggles %o show %o", (toggles, keys) => {
    const m = withTasks();
    expect(shown(m, applyGraphFilters(m, all, { ...DEFAULT_TOGGLES, ...toggles })).sort()).toEqual([...keys].sort());
  });

  it("switches project and project-note edges with the tasks toggle", () => {
    const m = withTasks();
    const kinds = (tasks: boolean) => {
      const v = applyGraphFilters(m, all, { ...DEFAULT_TOGGLES, projects: true, tasks });
      return m.edges.filter((e) => v.edges[e.index]).map((e) => e.kind).sort();
    };
    expect(kinds(false)).toEqual(["link", "project-note"]);
    expect(kinds(true)).toEqual(["link", "project", "task"]);
  });

  it("filters folders with their subfolders and tags with the tags under them", () => {
    const m = buildGraphModel(
      input(
        [
          { id: "a", folder: "child", tags: ["work/client"] },
          { id: "b", folder: "top", tags: ["work"] },
          { id: "c", folder: "other", tags: ["home"] },
        ],
        {
          folders: [
            { id: "top", name: "Top", parentId: null },
            { id: "child", name: "Child", parentId: "top" },
            { id: "other", name: "Other", parentId: null },
          ],
        },
      ),
    );
    expect(shown(m as never, applyGraphFilters(m, { folders: ["top"], tags: [] }, DEFAULT_TOGGLES))).toEqual(["n:a", "n:b"]);
    expect(shown(m as never, applyGraphFilters(m, { folders: [], tags: ["work"] }, DEFAULT_TOGGLES))).toEqual(["n:a", "n:b"]);
    expect(shown(m as never, applyGraphFilters(m, { folders: ["gone"], tags: [] }, DEFAULT_TOGGLES))).toEqual(["n:a", "n:b", "n:c"]);
    // A tag no note carries any more is ignored, alone or beside a live one.
    expect(shown(m as never, applyGraphFilters(m, { folders: [], tags: ["gone"] }, DEFAULT_TOGGLES))).toEqual(["n:a", "n:b", "n:c"]);
    expect(shown(m as never, applyGraphFilters(m, { folders: [], tags: ["gone", "home"] }, DEFAULT_TOGGLES))).toEqual(["n:c"]);
    expect(activeFilterCount(m, { folders: ["gone"], tags: ["gone", "work"] }, DEFAULT_TOGGLES)).toBe(1);
    const g = groupNodes(m, applyGraphFilters(m, { folders: ["top"], tags: [] }, DEFAULT_TOGGLES), "folder");
    // a sits in top/child, b in top: the common prefix [top] is shared, b's path ends there.
    expect(g.groups.map((x) => [x.label, x.count])).toEqual([["Child", 1]]);
    const tags = groupNodes(m, applyGraphFilters(m, all, DEFAULT_TOGGLES), "tag");
    expect(tags.groups.map((x) => [x.label, x.count, x.slot])).toEqual([["#work", 2, 0], ["#home", 1, 1]]);
  });

  it("groups notes that all sit in one folder by that folder", () => {
    const m = buildGraphModel(input([{ id: "a", folder: "f" }, { id: "b", folder: "f" }], { folders: [{ id: "f", name: "", parentId: null }] }));
    const g = groupNodes(m, applyGraphFilters(m, all, DEFAULT_TOGGLES), "folder");
    expect(g.groups).toEqual([{ key: "f", label: "Folder", count: 2, slot: 0 }]);
  });

  it("walks a local graph to its depth", () => {
    const m = buildGraphModel(input([{ id: "a", text: "[[b]]" }, { id: "b", text: "[[c]]" }, { id: "c", text: "[[d]]" }, { id: "d" }]));
    const vis = applyGraphFilters(m, all, DEFAULT_TOGGLES);
    const local = (d: number) => m.nodes.filter((n) => localGraph(m, vis, m.byKey.get("n:b")!, d).nodes[n.index]).map((n) => n.ref);
    expect(local(1)).toEqual(["a", "b", "c"]);
    expect(local(2)).toEqual(["a", "b", "c", "d"]);
    expect(local(0)).toEqual(local(1));
  });
});

describe("trees", () => {
  it("shows all 300 children of a hub at depth 1, each with a cut badge", () => {
    const notes = [{ id: "hub", text: Array.from({ length: 300 }, (_, i) => `[[c${i}]]`).join(" ") }];
    for (let i = 0; i < 300; i++) notes.push({ id: `c${i}`, text: `[[x${i}]]` });
    for (let i = 0; i < 300; i++) notes.push({ id: `x${i}`, text: "" });
    const m = buildGraphModel(input(notes));
    const vis = applyGraphFilters(m, all, DEFAULT_TOGGLES);
    const tree = buildGraphTree(m, vis, m.byKey.get("n:hub")!, "out", 1)!;
    const collapsed = collapsedNodes(tree);
    expect(collapsed.size).toBe(0);
    const s = shownTree(tree, collapsed, m.nodes.length);
    expect(s.shown.reduce((a, b) => a + b, 0)).toBe(301);
    expect(treeBadge(tree, s, m.byKey.get("n:c7")!)).toBe("+1");
  });

  it("collapses big branches, keeps back and cross edges, and follows backlinks", () => {
    const notes = [{ id: "r", text: "[[a]] [[b]]" }, { id: "a", text: `[[r]] [[b]] ${Array.from({ length: 26 }, (_, i) => `[[k${i}]]`).join(" ")}` }, { id: "b", text: "" }];
    for (let i = 0; i < 26; i++) notes.push({ id: `k${i}`, text: "" });
    const m = buildGraphModel(input(notes));
    const vis = applyGraphFilters(m, all, DEFAULT_TOGGLES);
    const [r, a, b] = ["n:r", "n:a", "n:b"].map((k) => m.byKey.get(k)!);
    const tree = buildGraphTree(m, vis, r!, "out", 3)!;
    expect(tree.extra).toEqual(expect.arrayContaining([{ source: a, target: r, kind: "back" }, { source: a, target: b, kind: "cross" }]));
    const collapsed = collapsedNodes(tree);
    expect([...collapsed]).toEqual([a]);
    const s = shownTree(tree, collapsed, m.nodes.length);
    expect(treeBadge(tree, s, a!)).toBe("+26");
    const open = shownTree(tree, collapsedNodes(tree, new Map([[a!, false]])), m.nodes.length);
    expect(open.shown.reduce((x, y) => x + y, 0)).toBe(29);
    const back = buildGraphTree(m, vis, b!, "in", 1)!;
    expect(back.children.get(b!)!.map((i) => m.nodes[i]!.ref)).toEqual(["a", "r"]);
    // The tree's descriptions: the root, a level and place, a folded branch, a cut past the depth.
    const ctx = { tree: treeContext(tree, s) };
    expect(describeNode(m, r!, ctx)).toMatch(/ Root of the tree\.$/);
    expect(describeNode(m, b!, ctx)).toMatch(/ Level 1, 2 of 2\.$/);
    expect(describeNode(m, a!, ctx)).toMatch(/ Level 1, 1 of 2\. Collapsed, 26 hidden\.$/);
    const shallow = buildGraphTree(m, vis, r!, "out", 1)!;
    expect(describeNode(m, a!, { tree: treeContext(shallow, shownTree(shallow, collapsedNodes(shallow), m.nodes.length)) })).toMatch(/ 26 more links past the depth limit\.$/);
  });

  it("falls back from a deleted stored root to the best tree root", () => {
    const m = buildGraphModel(input([{ id: "a", text: "[[b]]" }, { id: "b", text: "[[c]] [[d]]" }, { id: "c" }, { id: "d" }]));
    expect(defaultGraphRoot(m, "b", "out")).toBe("b");
    expect(defaultGraphRoot(m, "deleted", "out")).toBe("a");
    expect(defaultGraphRoot(m, null, "in")).toBe("c");
    expect(defaultGraphRoot(buildGraphModel(input([])), null, "out")).toBeNull();
  });
});

describe("search, prefs and descriptions", () => {
  it("matches every word and steps in sort order", () => {
    const m = buildGraphModel(input([{ id: "1", title: "Plan beta" }, { id: "2", title: "alpha plan" }, { id: "3", title: "Plans" }, { id: "4", title: "Other" }]));
    const vis = applyGraphFilters(m, all, DEFAULT_TOGGLES);
    const order = matchOrder(m, searchGraph(m, vis.nodes, " plan "));
    expect(order.map((i) => m.nodes[i]!.label)).toEqual(["alpha plan", "Plan beta", "Plans"]);
    expect(matchStatus(3, 0)).toBe("1 of 3");
    expect(matchStatus(3, null)).toBe("3 matches");
    expect(matchStatus(0, null)).toBe("No matches");
    expect(searchGraph(m, vis.nodes, "  ")).toBeNull();
    expect(rootCandidates(m, "plan").map((i) => m.nodes[i]!.label)).toEqual(["Plan beta", "Plans", "alpha plan"]);
  });

  it("reads stored prefs and filters defensively", () => {
    expect(readPrefs("junk")).toEqual(DEFAULT_PREFS);
    const p = readPrefs({ scope: "local", treeDepth: 99, localDepth: 2.6, labels: "loud", toggles: { tasks: true, orphans: "no" } });
    expect(p).toMatchObject({ scope: "local", treeDepth: 8, localDepth: 3, labels: "auto" });
    expect(p.toggles).toMatchObject({ tasks: true, orphans: true });
    const f = readFilters({ folders: ["a", "a", "", 5], tags: ["#Work ", "work", "x".repeat(201)] });
    expect(f).toEqual({ folders: ["a"], tags: ["work"] });
  });

  it("describes nodes and the graph", () => {
    const m = buildGraphModel(input([{ id: "a", title: "A", text: "[[B]] [[Nope]]", tags: ["x", "y", "z", "w"] }, { id: "b", title: "B", text: "" }]));
    expect(describeNode(m, 0)).toBe("A, note. Links to 1, linked from 0. Tagged #x, #y, #z and 1 more.");
    expect(describeNode(m, m.byKey.get("u:nope")!)).toBe("Nope, unresolved link. No note has this title yet. Linked from 1.");
    const vis = applyGraphFilters(m, all, { ...DEFAULT_TOGGLES, unresolved: true });
    expect(graphSummary(m, vis, viewInfo("radial"))).toBe("Graph of 2 notes, 1 other item and 2 links, radial tree view");
  });
});

describe("the page's status", () => {
  it.each([
    // No notes, no links, or the filters leave nothing.
    [{ notes: 0, anyLinks: false, shown: 0, arranging: false }, "empty"],
    [{ notes: 3, anyLinks: false, shown: 3, arranging: false }, "empty"],
    [{ notes: 3, anyLinks: true, shown: 0, arranging: true }, "empty"],
    // Before the first positions the graph is arranging, not empty.
    [{ notes: 3, anyLinks: true, shown: 3, arranging: true }, "arranging"],
    [{ notes: 3, anyLinks: true, shown: 3, arranging: false }, "ready"],
  ] as const)("%o is %s", (input, state) => {
    expect(graphPageState(input)).toBe(state);
  });
});
