import { describe, expect, it } from "vitest";
import { middleScrollTop, OVERSCAN, rowWindow, scrollToRow, STEP, WINDOW_FROM } from "./rowWindow";

const view = (scrollTop: number, patch: Partial<Parameters<typeof rowWindow>[1]> = {}) => ({ scrollTop, viewport: 600, rowsTop: 100, rowHeight: 30, ...patch });

describe("the drawn rows of a long list", () => {
  it("draws a short list whole, and a long one around the view", () => {
    expect(rowWindow(WINDOW_FROM - 1, view(5000))).toEqual({ start: 0, end: WINDOW_FROM - 1 });
    // At the top: 20 rows in view, plus the overscan, rounded up to a step.
    expect(rowWindow(5300, view(0))).toEqual({ start: 0, end: 40 });
    // Scrolled to row 100 (3000 px below the rows' top).
    const w = rowWindow(5300, view(3100));
    expect(w.start).toBeLessThanOrEqual(100 - OVERSCAN);
    expect(w.end).toBeGreaterThanOrEqual(120 + OVERSCAN);
    expect(w.start % STEP).toBe(0);
    expect(w.end - w.start).toBeLessThan(20 + 2 * OVERSCAN + 2 * STEP);
  });

  it("keeps within the list at its end, and moves only in steps", () => {
    expect(rowWindow(5300, view(30 * 5300))).toEqual({ start: 5270, end: 5300 });
    expect(rowWindow(5300, view(3130))).toEqual(rowWindow(5300, view(3140)));
  });

  it.each([
    ["no row height yet", { rowHeight: 0 }],
    ["no view", { viewport: 0 }],
  ])("survives %s", (_, patch) => {
    const w = rowWindow(5300, view(0, patch));
    expect(w.start).toBe(0);
    expect(w.end).toBeGreaterThanOrEqual(0);
    expect(w.end).toBeLessThanOrEqual(5300);
  });

  it("scrolls a row out of view into the middle, and leaves one in view", () => {
    expect(scrollToRow(5, view(0))).toBeNull();
    expect(scrollToRow(1000, view(0))).toBe(100 + 30000 - 285);
    expect(scrollToRow(0, view(3100))).toBe(0);
  });

  it("puts a revealed row in the middle even when it is in view already, never above the top", () => {
    // Row 5 starts 250 px into the content; the middle of a 600 px view is 285 px down.
    expect(middleScrollTop(5, view(0))).toBe(0);
    expect(middleScrollTop(30, view(0))).toBe(100 + 900 - 285);
    expect(middleScrollTop(30, view(2000))).toBe(100 + 900 - 285);
  });
});
