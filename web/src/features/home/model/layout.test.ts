import { describe, expect, it } from "vitest";
import { addWidgetsAtTop, compact, DEFAULT_WIDGETS, readWidgets, type Widget } from "./layout";

const w = (id: string, x: number, y: number, width: number, h: number, type: Widget["type"] = "tasks"): Widget => ({ id, type, x, y, w: width, h, config: {} });

describe("home layout", () => {
  it("reads nothing stored as the default layout, and checks and clamps what is stored", () => {
    expect(readWidgets(null)).toEqual(DEFAULT_WIDGETS);
    const read = readWidgets([
      { id: "a", type: "tasks", x: 11.4, y: 5, w: 2, h: 50 },
      { id: "a", type: "agenda" },
      { id: "", type: "tasks" },
      { id: "b", type: "nope" },
      { id: "c", type: "note", config: [1] },
      "junk",
    ]);
    expect(read).toEqual([
      { id: "a", type: "tasks", x: 9, y: 0, w: 3, h: 40, config: {} },
      { id: "c", type: "note", x: 0, y: 0, w: 6, h: 6, config: {} },
    ]);
  });

  it("lets widgets fall up under what they would overlap, the focus first among equals", () => {
    expect(compact([w("a", 0, 4, 6, 3), w("b", 3, 9, 6, 2)]).map((x) => x.y)).toEqual([0, 3]);
    expect(compact([w("a", 0, 2, 6, 3), w("b", 0, 2, 6, 3)], "b").map((x) => x.y)).toEqual([3, 0]);
  });

  it("adds the missing game widgets side by side at the top and moves the rest down", () => {
    const ids = (t: string) => `new-${t}`;
    const both = addWidgetsAtTop(DEFAULT_WIDGETS, ["progress", "quests"], ids);
    expect(both.added).toEqual(["progress", "quests"]);
    expect(both.widgets.slice(0, 2)).toEqual([
      { id: "new-progress", type: "progress", x: 0, y: 0, w: 6, h: 6, config: { mode: "full" } },
      { id: "new-quests", type: "quests", x: 6, y: 0, w: 6, h: 9, config: {} },
    ]);
    expect(both.widgets.find((x) => x.id === "default-today")!.y).toBe(6);
    expect(both.widgets.find((x) => x.id === "default-agenda")!.y).toBe(9);
    const one = addWidgetsAtTop(both.widgets.filter((x) => x.type !== "quests"), ["progress", "quests"], ids);
    expect(one.added).toEqual(["quests"]);
    expect(one.widgets[0]).toMatchObject({ type: "quests", x: 0, w: 12, y: 0 });
    expect(addWidgetsAtTop(both.widgets, ["progress", "quests"], ids).added).toEqual([]);
  });
});
