import { describe, expect, it } from "vitest";
import { openTestEngine } from "../../tasks/testing/engine";
import { DEFAULT_PREFS, parseBoardPrefs } from "./prefs";
import { boardViews, createView, deleteView, duplicateView, freeViewName, selectedView, updateView, type BoardView } from "./views";

const NOW = Date.UTC(2026, 4, 10, 12);

describe("parseBoardPrefs", () => {
  it.each([
    ["an object", { priorities: [2, 2, 9, 1], sort: "due", reverse: true }, { priorities: [2, 1], sort: "due", reverse: true }],
    ["JSON text", '{"state":"done","hidden":["x","x",""]}', { state: "done", hidden: ["x"] }],
    ["old lanes true", { lanes: true }, { group: "project" }],
    ["old lanes board", '{"lanes":"board"}', { group: "project" }],
    ["old lanes value", { lanes: "priority" }, { group: "priority" }],
    ["group wins over lanes", { lanes: "priority", group: "due" }, { group: "due" }],
    ["old completed false", { completed: false }, { state: "open" }],
    ["bad values", { sort: "weird", zoom: 3, fields: ["due", "bogus"], sprint: "" }, { sort: "board", zoom: "month", fields: ["due"], sprint: "all" }],
    ["broken JSON", "{not json", {}],
    ["an array", [1, 2], {}],
  ])("%s", (_, stored, expected) => expect(parseBoardPrefs(stored)).toEqual({ ...DEFAULT_PREFS, ...expected }));
});

describe("views", () => {
  it("the virtual default leads until a record with its id exists, even a deleted one", async () => {
    const engine = await openTestEngine({ now: () => NOW });
    const legacy = JSON.stringify({ tab: "timeline", completed: false });
    let views = boardViews(engine, "p", legacy);
    expect(views.map((v) => [v.id, v.name, v.layout, v.virtual, v.prefs.state])).toEqual([["p-view", "Timeline", "timeline", true, "open"]]);
    const made = await createView(engine, "p", views, { layout: "table" });
    views = boardViews(engine, "p", legacy);
    expect(views.map((v) => [v.id, v.name, v.virtual])).toEqual([
      ["p-view", "Timeline", false],
      [made, "Table", false],
    ]);
    await deleteView(engine, views[0]!);
    views = boardViews(engine, "p", legacy);
    expect(views.map((v) => v.id)).toEqual([made]);
    expect(selectedView(views, "p-view")?.id).toBe(made);
  });

  it("a virtual view is written whole; a real one only its changes", async () => {
    const engine = await openTestEngine({ now: () => NOW });
    const [view] = boardViews(engine, "all", { tab: "timeline", priorities: [1] });
    expect(view?.layout).toBe("board");
    await updateView(engine, view!, { name: "  Mine  " });
    const stored = engine.get("view", "all-view")!.fields;
    expect(stored).toMatchObject({ board_id: "all", name: "Mine", layout: "board", created_at: NOW });
    expect((stored.prefs as { priorities: number[] }).priorities).toEqual([1]);
    const [real] = boardViews(engine, "all");
    await updateView(engine, real!, { name: "   ", prefs: { ...real!.prefs, search: "x" } as BoardView["prefs"] });
    const after = engine.get("view", "all-view")!.fields;
    expect(after.name).toBe("Mine");
    expect(after.prefs).not.toHaveProperty("search");
  });

  it("names: labels, numbering from views + 1, copies", async () => {
    const engine = await openTestEngine({ now: () => NOW });
    await createView(engine, "p", boardViews(engine, "p"), { layout: "table" });
    const views = boardViews(engine, "p");
    expect(views.map((v) => v.name)).toEqual(["Board", "Table"]);
    expect(freeViewName("Board", views)).toBe("Board 3");
    expect(freeViewName("board", [...views, { ...views[0]!, name: "Board 3" }])).toBe("board 4");
    const copy = await duplicateView(engine, views[0]!, views);
    const names = boardViews(engine, "p").map((v) => v.name);
    expect(names).toEqual(["Board", "Board copy", "Table"]);
    expect(engine.get("view", copy)?.fields.layout).toBe("board");
    expect(freeViewName("x".repeat(45), [{ ...views[0]!, name: "x".repeat(40) }])).toBe(`${"x".repeat(38)} 2`);
  });
});
