// Pixel geometry of Home's wide grid: 12 columns with 12-px gaps, rows of
// 40 px with 12-px gaps.
import type { Widget } from "../model/layout";

export const GAP = 12;
export const ROW = 40;
export const ROW_STEP = ROW + GAP;

export const columnWidth = (containerWidth: number): number => Math.max(1, (containerWidth - 11 * GAP) / 12);

export function widgetBox(w: Pick<Widget, "x" | "y" | "w" | "h">, column: number): { left: number; top: number; width: number; height: number } {
  return {
    left: w.x * (column + GAP),
    top: w.y * ROW_STEP,
    width: w.w * column + (w.w - 1) * GAP,
    height: w.h * ROW + (w.h - 1) * GAP,
  };
}

export function gridHeight(widgets: readonly Pick<Widget, "y" | "h">[], dragging: boolean): number {
  const bottom = widgets.reduce((max, w) => Math.max(max, w.y + w.h), 0) + (dragging ? 4 : 0);
  return Math.max(0, bottom * ROW_STEP - GAP);
}
