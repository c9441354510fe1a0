import { describe, expect, it } from "vitest";
import { placePopover, type AnchorRect } from "./placePopover";

const anchor = (top: number, bottom: number, left: number, right: number): AnchorRect => ({
  top,
  bottom,
  left,
  right,
  width: right - left,
  height: bottom - top,
});

const VIEW = { width: 1000, height: 800 };

describe("placePopover", () => {
  it.each([
    // name, anchor, width, height, side, align, gap, viewport, expected
    ["below, start-aligned", anchor(100, 130, 200, 300), 200, 150, "bottom", "start", 4, VIEW, { top: 134, left: 200, side: "bottom", maxHeight: 658 }],
    ["end-aligned", anchor(100, 130, 200, 300), 200, 150, "bottom", "end", 4, VIEW, { top: 134, left: 100, side: "bottom", maxHeight: 658 }],
    ["centred", anchor(100, 130, 200, 300), 200, 150, "bottom", "center", 4, VIEW, { top: 134, left: 150, side: "bottom", maxHeight: 658 }],
    ["flips above when there is no room below", anchor(700, 730, 200, 300), 200, 200, "bottom", "start", 4, VIEW, { top: 496, left: 200, side: "top", maxHeight: 688 }],
    ["above by request", anchor(400, 430, 200, 300), 200, 100, "top", "start", 4, VIEW, { top: 296, left: 200, side: "top", maxHeight: 388 }],
    ["flips below when there is no room above", anchor(50, 80, 200, 300), 200, 100, "top", "start", 4, VIEW, { top: 84, left: 200, side: "bottom", maxHeight: 708 }],
    ["keeps its side when the other has even less room, and stays on screen", anchor(60, 90, 10, 50), 100, 150, "bottom", "start", 4, { width: 1000, height: 200 }, { top: 72, left: 10, side: "bottom", maxHeight: 120 }],
    ["clamped at the right edge", anchor(100, 130, 950, 990), 200, 100, "bottom", "start", 4, VIEW, { top: 134, left: 792, side: "bottom", maxHeight: 658 }],
    ["clamped at the left edge", anchor(100, 130, 20, 100), 200, 100, "bottom", "end", 4, VIEW, { top: 134, left: 8, side: "bottom", maxHeight: 658 }],
    ["wider than the viewport keeps its left edge at 8", anchor(100, 130, 300, 400), 1200, 100, "bottom", "center", 4, VIEW, { top: 134, left: 8, side: "bottom", maxHeight: 658 }],
    ["with a tooltip's 6 px gap", anchor(400, 430, 200, 300), 100, 24, "top", "center", 6, VIEW, { top: 370, left: 200, side: "top", maxHeight: 386 }],
    ["an anchor scrolled off the top is clamped to 8", anchor(-50, -20, 200, 300), 200, 100, "bottom", "start", 4, VIEW, { top: 8, left: 200, side: "bottom", maxHeight: 808 }],
  ] as const)("%s", (_name, a, width, height, side, align, gap, viewport, expected) => {
    expect(placePopover(a, width, height, side, align, gap, viewport)).toEqual(expected);
  });

  it("never places a tall panel past the bottom edge", () => {
    const p = placePopover(anchor(300, 330, 0, 50), 100, 5000, "bottom", "start", 4, VIEW);
    expect(p.top + Math.min(5000, p.maxHeight)).toBeLessThanOrEqual(VIEW.height - 8);
    expect(p.top).toBeGreaterThanOrEqual(8);
  });
});
