import { describe, expect, it } from "vitest";
import { close, closeNote, closeOthers, equalize, focus, grow, prune, randomPaneId, resize, show, split, type PaneLayout } from "./layout";
import { applyPreset, matchingPreset, presetById, presetFits } from "./presets";
import { clickPlacement, planOpen } from "./open";
import { context, picture, startLayout } from "./testing";
import { panesInOrder } from "./tree";

function splitOrFail(layout: PaneLayout, pane: string, side: Parameters<typeof split>[2], ctx = context()): PaneLayout {
  const made = split(layout, pane, side, null, ctx);
  if (!made) throw new Error(`split of ${pane} ${side} refused`);
  return made.layout;
}

describe("splitting", () => {
  it("builds a row, then a column inside it, then joins that column instead of nesting", () => {
    const ctx = context();
    let layout = startLayout(ctx, "n1");
    const right = split(layout, "p1", "right", "n2", ctx)!;
    expect(picture(right.layout.root)).toBe("row(p1:5000,p2:5000)");
    expect(right.pane).toBe("p2");
    expect(right.layout.active).toBe("p2");
    expect(right.layout.recentPanes).toEqual(["p2", "p1"]);
    expect(right.layout.recentNotes).toEqual(["n2", "n1"]);
    layout = splitOrFail(right.layout, "p2", "down", ctx);
    expect(picture(layout.root)).toBe("row(p1:5000,column(p2:5000,p3:5000):5000)");
    layout = splitOrFail(layout, "p3", "down", ctx);
    expect(picture(layout.root)).toBe("row(p1:5000,column(p2:5000,p3:2500,p4:2500):5000)");
  });

  it("puts the new pane before the split one for left and up", () => {
    const ctx = context();
    const layout = splitOrFail(startLayout(ctx), "p1", "left", ctx);
    expect(picture(layout.root)).toBe("row(p2:5000,p1:5000)");
    expect(picture(splitOrFail(layout, "p1", "up", ctx).root)).toBe("row(p2:5000,column(p3:5000,p1:5000):5000)");
  });

  it("shares an odd number of units with the extra unit to the first of the two", () => {
    const ctx = context(3000, 800);
    let layout = splitOrFail(startLayout(ctx), "p1", "right", ctx);
    layout = resize(layout, [], 0, 0.3333, ctx.area);
    expect(picture(layout.root)).toBe("row(p1:3333,p2:6667)");
    layout = splitOrFail(layout, "p1", "right", ctx);
    expect(picture(layout.root)).toBe("row(p1:1667,p3:1666,p2:6667)");
  });

  it.each([
    { why: "a fifth pane", width: 4000, height: 800, phone: false, splits: 4, refused: true },
    { why: "halves under 320 px", width: 600, height: 800, phone: false, splits: 1, refused: true },
    { why: "halves of exactly 320 px", width: 640, height: 800, phone: false, splits: 1, refused: false },
    { why: "a phone skips pixel checks", width: 375, height: 700, phone: true, splits: 1, refused: false },
    { why: "a phone still stops at four", width: 375, height: 700, phone: true, splits: 4, refused: true },
  ])("refuses $why: $refused", ({ width, height, phone, splits, refused }) => {
    const ctx = context(width, height, phone);
    let layout = startLayout(ctx);
    for (let i = 1; i < splits; i++) layout = splitOrFail(layout, layout.active, "right", ctx);
    expect(split(layout, layout.active, "right", null, ctx) === null).toBe(refused);
  });

  it("refuses a split that leaves halves under 200 px tall, and an unknown pane", () => {
    const ctx = context(1280, 399);
    expect(split(startLayout(ctx), "p1", "down", null, ctx)).toBeNull();
    expect(split(startLayout(ctx), "nope", "right", null, ctx)).toBeNull();
  });
});

describe("closing", () => {
  const three = () => {
    const ctx = context(3000, 800);
    let layout = splitOrFail(startLayout(ctx, "n1"), "p1", "right", ctx);
    layout = splitOrFail(layout, "p2", "right", ctx);
    // p1 5000, p2 2500, p3 2500: give each a distinct size.
    return { ctx, layout: resize(layout, [], 0, 0.6, ctx.area) };
  };

  it.each([
    { pane: "p1", expected: "row(p2:7500,p3:2500)", why: "a first child's units go to the next" },
    { pane: "p2", expected: "row(p1:7500,p3:2500)", why: "others' go to the previous" },
    { pane: "p3", expected: "row(p1:4500,p2:5500)", why: "a last child's go to the previous" },
  ])("$why", ({ pane, expected }) => {
    const { layout } = three();
    expect(picture(layout.root)).toBe("row(p1:4500,p2:3000,p3:2500)");
    const closed = close(layout, pane);
    expect(picture(closed.root)).toBe(expected);
    expect(Object.keys(closed.panes)).not.toContain(pane);
    expect(closed.recentPanes).not.toContain(pane);
  });

  it("makes the most recent remaining pane active, collapses one-child splits and flattens", () => {
    const ctx = context();
    let layout = splitOrFail(startLayout(ctx), "p1", "right", ctx);
    layout = splitOrFail(layout, "p2", "down", ctx);
    layout = focus(layout, "p1");
    layout = focus(layout, "p3");
    const closed = close(layout, "p3");
    expect(closed.active).toBe("p1");
    expect(picture(closed.root)).toBe("row(p1:5000,p2:5000)");
  });

  it("only clears the note of the last pane", () => {
    const ctx = context();
    const layout = startLayout(ctx, "n1");
    const closed = close(layout, "p1");
    expect(picture(closed.root)).toBe("p1");
    expect(closed.panes.p1!.noteId).toBeNull();
    expect(close(closed, "p1")).toBe(closed);
  });

  it("closes others, every pane of a note, and panes of notes that are gone", () => {
    const ctx = context();
    let layout = startLayout(ctx, "a");
    layout = split(layout, "p1", "right", "b", ctx)!.layout;
    layout = split(layout, "p2", "down", "a", ctx)!.layout;
    expect(picture(closeNote(layout, "a").root)).toBe("p2");
    expect(picture(closeOthers(layout, "p3").root)).toBe("p3");
    const pruned = prune(layout, (id) => id !== "b");
    expect(panesInOrder(pruned.root)).toEqual(["p1", "p3"]);
    expect(pruned.recentNotes).toEqual(["a"]);
  });

  it("leaves the layout untouched for an unknown pane", () => {
    const layout = startLayout(context());
    expect(close(layout, "nope")).toBe(layout);
    expect(show(layout, "nope", "x")).toBe(layout);
  });
});

describe("showing notes", () => {
  it("keeps recent notes unique, newest first, at most eight", () => {
    let layout = startLayout(context());
    for (const id of ["a", "b", "c", "d", "e", "f", "g", "h", "i", "b"]) layout = show(layout, "p1", id);
    expect(layout.recentNotes).toEqual(["b", "i", "h", "g", "f", "e", "d", "c"]);
    expect(show(layout, "p1", "b")).toBe(layout);
  });
});

describe("resizing", () => {
  const pair = (width: number) => {
    const ctx = context(width, 800, true);
    return { ctx, layout: splitOrFail(startLayout(ctx), "p1", "right", ctx) };
  };

  it.each([
    { width: 1280, share: 0.5, units: 5000 },
    { width: 1280, share: 0.6, units: 6000 },
    { width: 1280, share: 0, units: 2500 },
    { width: 1280, share: 1, units: 7500 },
    // Both minimums cannot fit: the proportional point.
    { width: 500, share: 0.9, units: 5000 },
    { width: 700, share: 0, units: 4572 },
  ])("at $width px a share of $share gives $units", ({ width, share, units }) => {
    const { ctx, layout } = pair(width);
    const resized = resize(layout, [], 0, share, ctx.area);
    const sizes = (resized.root as { sizes: number[] }).sizes;
    expect(sizes).toEqual([units, 10000 - units]);
  });

  it("keeps a one-unit minimum without an area", () => {
    const { layout } = pair(1280);
    expect((resize(layout, [], 0, 0, null).root as { sizes: number[] }).sizes).toEqual([1, 9999]);
  });

  it("changes nothing for a bad path, a missing next child, a share that is not finite or the same result", () => {
    const { ctx, layout } = pair(1280);
    for (const [path, index, share] of [
      [[3], 0, 0.5],
      [[], 1, 0.5],
      [[], 0, Number.NaN],
      [[], 0, 0.5],
    ] as const)
      expect(resize(layout, path, index, share, ctx.area)).toBe(layout);
  });

  it("grows and shrinks a pane by steps against its neighbour, the last pane against the one before", () => {
    const ctx = context(1280, 800);
    let layout = splitOrFail(startLayout(ctx), "p1", "right", ctx);
    layout = grow(layout, "p2", 0.05, ctx.area);
    expect(picture(layout.root)).toBe("row(p1:4500,p2:5500)");
    layout = grow(layout, "p1", -0.05, ctx.area);
    expect(picture(layout.root)).toBe("row(p1:4000,p2:6000)");
    const single = startLayout(ctx);
    expect(grow(single, single.active, 0.05, ctx.area)).toBe(single);
  });

  it("equalizes one split or all", () => {
    const ctx = context(3000, 800);
    let layout = splitOrFail(startLayout(ctx), "p1", "right", ctx);
    layout = splitOrFail(layout, "p2", "down", ctx);
    layout = resize(resize(layout, [], 0, 0.7, ctx.area), [1], 0, 0.3, ctx.area);
    expect(picture(equalize(layout, [1]).root)).toBe("row(p1:7000,column(p2:5000,p3:5000):3000)");
    expect(picture(equalize(layout, null).root)).toBe("row(p1:5000,column(p2:5000,p3:5000):5000)");
    const even = equalize(layout, null);
    expect(equalize(even, null)).toBe(even);
  });
});

describe("presets", () => {
  it("keeps the active pane and the most recent other one, closing the third", () => {
    const ctx = context(3000, 800);
    let layout = splitOrFail(startLayout(ctx), "p1", "right", ctx);
    layout = splitOrFail(layout, "p2", "right", ctx);
    layout = focus(focus(layout, "p1"), "p3");
    const { layout: two, closed } = applyPreset(layout, "two-columns", ctx);
    expect(closed).toBe(1);
    expect(picture(two.root)).toBe("row(p1:5000,p3:5000)");
    expect(two.active).toBe("p3");
    expect(two.recentPanes).toEqual(["p3", "p1"]);
    expect(matchingPreset(two.root)).toBe("two-columns");
    expect(applyPreset(two, "two-columns", ctx).layout).toBe(two);
  });

  it("adds empty panes and detects each shape", () => {
    const ctx = context(3000, 2000);
    const start = startLayout(ctx, "n");
    for (const id of ["one", "two-columns", "two-rows", "three-columns", "main-side", "grid"]) {
      const { layout } = applyPreset(start, id, ctx);
      expect(matchingPreset(layout.root)).toBe(id);
      expect(Object.keys(layout.panes)).toHaveLength(presetById(id)!.panes);
      expect(layout.active).toBe("p1");
    }
    const fresh = context(3000, 2000);
    expect(picture(applyPreset(startLayout(fresh), "grid", fresh).layout.root)).toBe("column(row(p1:5000,p2:5000):5000,row(p3:5000,p4:5000):5000)");
  });

  it("knows which presets fit an area", () => {
    expect(presetFits(presetById("three-columns")!, { width: 959, height: 800 })).toBe(false);
    expect(presetFits(presetById("three-columns")!, { width: 960, height: 200 })).toBe(true);
    expect(presetFits(presetById("grid")!, { width: 640, height: 399 })).toBe(false);
  });
});

describe("opening notes", () => {
  it.each([
    [{}, "here"],
    [{ ctrlKey: true }, "right"],
    [{ metaKey: true, shiftKey: true }, "down"],
    [{ shiftKey: true }, null],
    [{ altKey: true, ctrlKey: true }, null],
    [{ button: 1 }, null],
    [{ defaultPrevented: true }, null],
  ] as const)("a click with %o gives %s", (mods, placement) => {
    const base = { defaultPrevented: false, button: 0, altKey: false, ctrlKey: false, metaKey: false, shiftKey: false };
    expect(clickPlacement({ ...base, ...mods })).toBe(placement);
  });

  it("splits when it can and otherwise replaces the least recent other pane, naming its note", () => {
    const ctx = context(4000, 800);
    let layout = startLayout(ctx, "a");
    for (const note of ["b", "c", "d"]) layout = planOpen(layout, note, "right", null, ctx, () => null).layout;
    expect(Object.keys(layout.panes)).toHaveLength(4);
    const titles: Record<string, string> = { a: "Alpha" };
    const plan = planOpen(layout, "e", "right", "p4", ctx, (id) => titles[id] ?? null);
    expect(plan.pane).toBe("p1");
    expect(plan.notice).toBe("Up to 4 panes: opened in place of “Alpha”");
    const unnamed = planOpen(layout, "e", "right", "p1", ctx, () => null);
    expect(unnamed.pane).toBe("p2");
    expect(unnamed.notice).toBe("Up to 4 panes: opened in place of another note");
  });

  it("prefers an empty pane, and says there is no room when fewer than four fit", () => {
    const ctx = context(700, 800);
    let layout = startLayout(ctx, "a");
    layout = splitOrFail(layout, "p1", "right", ctx);
    const empty = planOpen(layout, "b", "right", "p1", ctx, () => null);
    expect([empty.pane, empty.notice]).toEqual(["p2", null]);
    const full = show(layout, "p2", "c");
    expect(planOpen(full, "b", "right", "p1", ctx, () => "C").notice).toBe("No room for another pane: opened in place of “C”");
  });

  it("falls back to the source pane when it is the only one, resetting its view", () => {
    const ctx = context(500, 800);
    const layout = { ...startLayout(ctx, "a"), panes: { p1: { id: "p1", noteId: "a", mode: "read" as const } } };
    const plan = planOpen(layout, "b", "right", null, ctx, () => null);
    expect([plan.pane, plan.notice, plan.layout.panes.p1!.mode]).toEqual(["p1", "No room for another pane: opened in place of another note", null]);
  });
});

describe("pane ids", () => {
  it("draws again until the id is free", () => {
    const values = [0, 0, 0, 0, 0, 0, 0.99, 0, 0, 0, 0, 0];
    let i = 0;
    expect(randomPaneId(new Set(["p000000"]), () => values[i++]!)).toBe("pz00000");
    expect(randomPaneId(new Set(), Math.random)).toMatch(/^p[0-9a-z]{6}$/);
  });
});
