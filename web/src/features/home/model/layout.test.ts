import { describe, expect, it } from "vitest";
import { seededRandom, testSeed } from "../../../lib/random";
import {
  addWidget,
  addWidgetsAtTop,
  compact,
  DEFAULT_WIDGETS,
  gridUnits,
  moveWidget,
  pinNote,
  readingOrder,
  readWidgets,
  removeWidget,
  resizeWidget,
  shiftWidget,
  unpinNote,
  updateWidgetConfig,
  withHiddenWidgets,
  WIDGET_TYPES,
  type Widget,
} from "./layout";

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

const overlap = (a: Widget, b: Widget) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
const pos = (list: Widget[]) => Object.fromEntries(list.map((x) => [x.id, [x.x, x.y, x.w, x.h]]));

describe("home layout edits", () => {
  it.each([
    ["two widgets stored at one place: the second below the first", readWidgets([w("a", 0, 0, 6, 4), w("b", 0, 0, 6, 4)]), { a: [0, 0, 6, 4], b: [0, 4, 6, 4] }],
    ["a 6-wide widget moved to x = 9 stops at x = 6", moveWidget([w("a", 0, 0, 6, 4)], "a", 9, 0), { a: [6, 0, 6, 4] }],
    ["resizing at x = 8 to w = 6 gives w = 4", resizeWidget([w("a", 8, 0, 3, 4)], "a", 6, 4), { a: [8, 0, 4, 4] }],
    ["resizing at x = 10 keeps the least width by pulling it left", resizeWidget([w("a", 10, 0, 2, 4)], "a", 5, 50), { a: [9, 0, 3, 40] }],
    ["removing the top widget lets those below rise", removeWidget([w("a", 0, 0, 12, 4), w("b", 0, 4, 6, 3), w("c", 6, 4, 6, 2)], "a"), { b: [0, 0, 6, 3], c: [6, 0, 6, 2] }],
    ["a widget moved onto another takes its place, the other goes below", moveWidget([w("a", 0, 0, 6, 4), w("b", 0, 4, 6, 4)], "b", 0, 0), { a: [0, 4, 6, 4], b: [0, 0, 6, 4] }],
    ["an unknown id changes nothing", moveWidget([w("a", 0, 0, 6, 4)], "x", 3, 3), { a: [0, 0, 6, 4] }],
  ])("%s", (_name, list, expected) => {
    expect(pos(list)).toEqual(expected);
  });

  it("appends a new widget below the lowest without compacting the rest", () => {
    const list = addWidget([w("a", 0, 0, 6, 4), w("b", 6, 2, 6, 5)], { id: "n", type: "board", x: 11, w: 6, h: 6, config: {} });
    expect(pos(list)).toEqual({ a: [0, 0, 6, 4], b: [6, 2, 6, 5], n: [6, 7, 6, 6] });
    expect(addWidget([], { id: "n", type: "note", w: 6, h: 7, config: {} })[0]).toMatchObject({ x: 0, y: 0 });
  });

  it("shifts in reading order, pulling a wide widget back into the grid", () => {
    const list = [w("wide", 0, 0, 9, 3), w("narrow", 9, 0, 3, 3), w("last", 0, 3, 12, 2)];
    const down = shiftWidget(list, "wide", 1);
    expect(pos(down)).toEqual({ wide: [3, 0, 9, 3], narrow: [0, 0, 3, 3], last: [0, 3, 12, 2] });
    expect(readingOrder(shiftWidget(list, "narrow", -1)).map((x) => x.id)).toEqual(["narrow", "wide", "last"]);
    expect(shiftWidget(list, "wide", -1)).toEqual(list);
    expect(shiftWidget(list, "last", 1)).toEqual(list);
  });

  it("keeps the hidden game widgets when the shown ones are saved", () => {
    const stored = [w("t", 0, 0, 6, 4), w("p", 6, 0, 4, 6, "progress"), w("q", 0, 4, 6, 9, "quests")];
    const shown = moveWidget(stored.filter((x) => x.type === "tasks"), "t", 6, 0);
    expect(withHiddenWidgets(shown, stored).map((x) => x.id)).toEqual(["t", "p", "q"]);
    expect(withHiddenWidgets(shown, stored)[0]).toMatchObject({ x: 6 });
  });

  it("merges a config patch into one widget", () => {
    const list = updateWidgetConfig([{ ...w("a", 0, 0, 6, 4), config: { filter: "today", limit: 10 } }, w("b", 6, 0, 6, 4)], "a", { limit: 5 });
    expect(list.map((x) => x.config)).toEqual([{ filter: "today", limit: 5 }, {}]);
  });

  it("rounds pixels to grid units", () => {
    expect([gridUnits(77, 52), gridUnits(-26.1, 52), gridUnits(0, 52)]).toEqual([1, -1, 0]);
  });

  it("pins a note once, into an empty note widget first, and unpins every copy", () => {
    const ids = () => "fresh";
    const defaults = readWidgets(null);
    const pinned = pinNote(defaults, "n1", ids)!;
    expect(pinned.find((x) => x.id === "default-note")!.config.note_id).toBe("n1");
    expect(pinNote(pinned, "n1", ids)).toBeNull();
    const second = pinNote(pinned, "n2", ids)!;
    expect(second.at(-1)).toMatchObject({ id: "fresh", type: "note", w: 6, h: 7, y: 15, config: { note_id: "n2", mode: "preview" } });
    const twice = [...second, { ...second.at(-1)!, id: "copy", y: 30 }];
    const unpinned = unpinNote(twice, "n2")!;
    expect(unpinned.map((x) => x.id)).toEqual(defaults.map((x) => x.id));
    expect(unpinNote(defaults, "n9")).toBeNull();
  });
});

describe("home layout under random edits", () => {
  it("never overlaps, stays in bounds and loses only removed widgets", () => {
    const seed = testSeed("home layout");
    const r = seededRandom(seed);
    for (let round = 0; round < 300; round++) {
      const raw = Array.from({ length: r.int(0, 10) }, (_, i) => ({
        id: `w${r.int(0, 12)}`,
        type: r.pick(WIDGET_TYPES),
        x: r.int(-3, 14),
        y: r.int(-2, 20),
        w: r.int(0, 15),
        h: r.int(0, 45),
        i,
      }));
      let list = readWidgets(raw);
      const ids = new Set(list.map((x) => x.id));
      for (let step = 0; step < 20; step++) {
        const target = list.length > 0 ? r.pick(list).id : "none";
        const op = r.int(0, 4);
        if (op === 0) list = moveWidget(list, target, r.int(-2, 14), r.int(-2, 30));
        else if (op === 1) list = resizeWidget(list, target, r.int(0, 15), r.int(0, 45));
        else if (op === 2) list = shiftWidget(list, target, r.pick([-1, 1, 2, -2]));
        else if (op === 3 && r.random() < 0.3) {
          list = removeWidget(list, target);
          ids.delete(target);
        } else list = compact(list, target);
        const context = `seed ${seed}, round ${round}, step ${step}, op ${op}`;
        expect(new Set(list.map((x) => x.id)), context).toEqual(ids);
        expect(list.length, context).toBe(ids.size);
        for (const a of list) {
          expect(a.x >= 0 && a.x + a.w <= 12 && a.y >= 0 && a.w >= 3 && a.h >= 3 && a.h <= 40, `${context}: ${JSON.stringify(a)}`).toBe(true);
          for (const b of list) if (a !== b) expect(overlap(a, b), `${context}: ${a.id} over ${b.id}`).toBe(false);
        }
      }
    }
  });
});
