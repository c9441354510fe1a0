// Pixel geometry of Home's wide grid: 12 columns with 12-px gaps, rows of
// 40 px with 12-px gaps.
import type { Widget } from "../model/layout";

export const GAP = 12;
export const ROW = 40;
export const ROW_STEP = ROW + GAP;

export const columnWidth = (containerWidth: number): number => Math.max(1, (containerWidth - 11 * GAP) / 12);

/** `columnWidth` of the grid's own width, in CSS. */
const COLUMN = `max(1px, (100% - ${11 * GAP}px) / 12)`;

/**
 * `widgetBox` in CSS, across the grid's width as it is: the cells are placed
 * on the first render, before anyone measured the grid, and follow its width
 * without rendering again.
 */
export function widgetStyle(w: Pick<Widget, "x" | "y" | "w" | "h">): { left: string; top: number; width: string; height: number } {
  const box = widgetBox(w, 0);
  return {
    left: `calc(${w.x} * (${COLUMN} + ${GAP}px))`,
    top: box.top,
    width: `calc(${w.w} * ${COLUMN} + ${(w.w - 1) * GAP}px)`,
    height: box.height,
  };
}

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
