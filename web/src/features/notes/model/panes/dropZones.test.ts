import { describe, expect, it } from "vitest";
import { dropLabel, dropLabelTop, dropSpot, zoneAt } from "./dropZones";
import { split, show, type PaneLayout } from "./layout";
import { context, startLayout } from "./testing";

describe("drop zones", () => {
  it.each([
    [0.2, 0.5, "left"],
    [0.9, 0.5, "right"],
    [0.5, 0.1, "up"],
    [0.5, 0.75, "down"],
    [0.5, 0.5, "center"],
    [0.3, 0.5, "center"],
    [0.1, 0.05, "up"],
  ] as const)("(%f, %f) is %s", (x, y, zone) => {
    expect(zoneAt(x, y)).toBe(zone);
  });

  it("finds the pane, blocks edges with four panes or no room, and words the overlay", () => {
    const ctx = context(1280, 800);
    let layout: PaneLayout = startLayout(ctx, "a");
    const left = dropSpot(layout, 0.2, 0.5, ctx)!;
    expect(left).toMatchObject({ pane: "p1", zone: "left", blocked: null, highlight: { x: 0, w: 0.5 } });
    expect(dropLabel(left, layout, "b", () => null)).toEqual({ label: "Open to the left", detail: null });
    expect(dropLabel(dropSpot(layout, 0.5, 0.5, ctx)!, layout, "b", () => "Alpha")).toEqual({ label: "Show here", detail: "In place of “Alpha”" });
    expect(dropLabel(dropSpot(layout, 0.5, 0.5, ctx)!, layout, "a", () => "Alpha").detail).toBe("It’s open in this pane already");

    const narrow = context(600, 800);
    expect(dropLabel(dropSpot(layout, 0.05, 0.5, narrow)!, layout, "b", () => null)).toEqual({
      label: "No room for another pane here",
      detail: "Drop in the middle to show it here",
    });

    const wide = context(4000, 800);
    layout = startLayout(wide, "a");
    for (let i = 0; i < 3; i++) layout = split(layout, layout.active, "right", null, wide)!.layout;
    layout = show(layout, layout.active, "d");
    const spot = dropSpot(layout, 0.99, 0.5, wide)!;
    expect(spot.blocked).toBe("max");
    expect(dropLabel(spot, layout, "x", () => null).label).toBe("Up to 4 panes");
    expect(dropSpot(layout, 1.5, 0.5, wide)).toBeNull();
  });
});

describe("the drop label's place", () => {
  it.each([
    [300, 800, false, 236],
    [300, 800, true, 180],
    [90, 800, false, 170],
    [90, 800, true, 138],
    [10, 800, false, 90],
    [790, 800, false, 726],
    [20, 100, false, 60],
  ])("pointer at %d in %d px (touch %s) puts it at %d", (y, height, touch, top) => {
    expect(dropLabelTop(y, height, touch)).toBe(top);
  });
});
