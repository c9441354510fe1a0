import { describe, expect, it } from "vitest";
import { columnWidth, widgetBox, widgetStyle } from "./gridGeometry";

/** A length of `widgetStyle` in px for a grid `width` px wide: the CSS evaluated as the engine would. */
function resolve(css: string | number, width: number): number {
  if (typeof css === "number") return css;
  const js = css
    .replace(/^calc/, "")
    .replaceAll("100%", `${width}px`)
    .replaceAll("max(", "Math.max(")
    .replace(/(\d+(?:\.\d+)?)px/g, "$1");
  expect(js).toMatch(/^[\d\s.+\-*/(),Mathmax]+$/);
  return Number(new Function(`return ${js};`)());
}

describe("the grid's cells in CSS", () => {
  // Widths from a narrow window (the column clamps at 1 px) to a wide one.
  const widths = [100, 131, 132, 600, 913, 1160, 1440];
  const cells = [
    { x: 0, y: 0, w: 12, h: 1 },
    { x: 0, y: 3, w: 6, h: 8 },
    { x: 6, y: 8, w: 6, h: 8 },
    { x: 11, y: 20, w: 1, h: 2 },
    { x: 3, y: 1, w: 5, h: 4 },
  ];
  it.each(widths)("lie where the pixel geometry puts them in a grid %i px wide", (width) => {
    for (const cell of cells) {
      const px = widgetBox(cell, columnWidth(width));
      const css = widgetStyle(cell);
      expect(resolve(css.left, width)).toBeCloseTo(px.left, 6);
      expect(resolve(css.width, width)).toBeCloseTo(px.width, 6);
      expect(css.top).toBe(px.top);
      expect(css.height).toBe(px.height);
    }
  });
});
