// @vitest-environment jsdom
// Drop positions from markup, edge scrolling, page flips and placeholders.
import { afterEach, describe, expect, it, vi } from "vitest";
import { edgeDelta, edgeScroll, edgeStep, isPaged, pageFlip, type Scrollable } from "./edgeScroll";
import { locate } from "./locate";
import { withPlaceholder, PLACEHOLDER } from "./placeholder";
import { place } from "./testing";
import type { DragState } from "./useListDrag";

afterEach(() => {
  document.body.innerHTML = "";
});

/** Two vertical lists side by side, items 40 px high, with a nested list in b. */
function twoLists(): HTMLElement {
  document.body.innerHTML = `<div id="root">
    <ul data-project-list="a"><li data-project="a1"></li><li data-project="a2"></li><li data-project="a3"></li></ul>
    <ul data-project-list="b"><li data-project="b1"><ul data-project-list="b1-kids"><li data-project="k1"></li></ul></li><li data-project="b2"></li></ul>
  </div>`;
  const $ = (sel: string) => document.querySelector(sel)!;
  place($("#root"), { left: 0, top: 0, width: 600, height: 400 });
  place($('[data-project-list="a"]'), { left: 0, top: 0, width: 200, height: 120 });
  ["a1", "a2", "a3"].forEach((id, i) => place($(`[data-project="${id}"]`), { left: 0, top: i * 40, width: 200, height: 40 }));
  place($('[data-project-list="b"]'), { left: 300, top: 0, width: 200, height: 160 });
  place($('[data-project="b1"]'), { left: 300, top: 0, width: 200, height: 120 });
  place($('[data-project-list="b1-kids"]'), { left: 320, top: 40, width: 180, height: 80 });
  place($('[data-project="k1"]'), { left: 320, top: 40, width: 180, height: 40 });
  place($('[data-project="b2"]'), { left: 300, top: 120, width: 200, height: 40 });
  return $("#root") as HTMLElement;
}

describe("locate", () => {
  it.each([
    // [x, y, excluded id, expected]
    [50, 10, null, { list: "a", index: 0 }],
    [50, 21, null, { list: "a", index: 1 }],
    [50, 119, null, { list: "a", index: 3 }],
    [50, 70, "a1", { list: "a", index: 1 }],
    [50, 59, "a1", { list: "a", index: 0 }],
    // Over the nested list: its own items only, and the innermost list wins.
    [400, 90, null, { list: "b1-kids", index: 1 }],
    [400, 10, null, { list: "b", index: 0 }],
    [400, 150, null, { list: "b", index: 2 }],
    [400, 130, null, { list: "b", index: 1 }],
    // Between the lists, nothing.
    [250, 50, null, null],
  ])("at (%i, %i) without %s → %o", (x, y, exclude, expected) => {
    expect(locate(twoLists(), [], "project", "y", x, y, exclude)).toEqual(expected);
  });

  it("looks at the extra targets before the root, and reads the x axis", () => {
    document.body.innerHTML = `<div id="root"><div data-card-list="main"></div></div>
      <div id="extra"><div data-card-list="side"><div data-card="c1"></div><div data-card="c2"></div></div></div>`;
    const root = document.getElementById("root")!;
    const extra = document.getElementById("extra")!;
    place(document.querySelector('[data-card-list="main"]')!, { left: 0, top: 0, width: 500, height: 100 });
    place(document.querySelector('[data-card-list="side"]')!, { left: 0, top: 0, width: 500, height: 100 });
    place(document.querySelector('[data-card="c1"]')!, { left: 0, top: 0, width: 100, height: 100 });
    place(document.querySelector('[data-card="c2"]')!, { left: 100, top: 0, width: 100, height: 100 });
    expect(locate(root, [extra], "card", "x", 160, 50, null)).toEqual({ list: "side", index: 2 });
    expect(locate(root, [extra], "card", "x", 149, 50, null)).toEqual({ list: "side", index: 1 });
    expect(locate(root, [], "card", "x", 160, 50, null)).toEqual({ list: "main", index: 0 });
  });
});

function box(rect: { left: number; top: number; width: number; height: number }, max = { x: 1000, y: 1000 }): Scrollable {
  let left = 100;
  let top = 100;
  return {
    get scrollLeft() {
      return left;
    },
    set scrollLeft(v) {
      left = Math.max(0, Math.min(max.x, v));
    },
    get scrollTop() {
      return top;
    },
    set scrollTop(v) {
      top = Math.max(0, Math.min(max.y, v));
    },
    getBoundingClientRect: () => ({ ...rect, right: rect.left + rect.width, bottom: rect.top + rect.height }),
  };
}

describe("edge scrolling", () => {
  it.each([
    [0, 18],
    [-30, 18],
    [10, 15],
    [28, 9],
    [55, 1],
    [55.9, 1],
    [56, 0],
    [200, 0],
  ])("%s px inside the edge steps %i px", (d, step) => {
    expect(edgeStep(d)).toBe(step);
  });

  it.each([
    // [x, y, axes, expected delta]
    [250, 290, { y: true }, { dx: 0, dy: 15 }],
    [250, 5, { y: true }, { dx: 0, dy: -17 }],
    // Past the edge (dragging above a box) scrolls at full speed.
    [250, -20, { y: true }, { dx: 0, dy: -18 }],
    [250, 150, { y: true }, { dx: 0, dy: 0 }],
    [0, 150, { x: true, y: true }, { dx: -18, dy: 0 }],
    [490, 150, { x: true }, { dx: 15, dy: 0 }],
    // Outside the other axis's span nothing scrolls.
    [600, 290, { y: true }, { dx: 0, dy: 0 }],
    [5, 350, { x: true }, { dx: 0, dy: 0 }],
    [5, 150, { y: true }, { dx: 0, dy: 0 }],
  ])("pointer at (%i, %i) with %o scrolls %o", (x, y, axes, expected) => {
    expect(edgeDelta(box({ left: 0, top: 0, width: 500, height: 300 }), x, y, axes)).toEqual(expected);
  });

  it("scrolls by ceil(18 × 46/56) = 15 px per frame 10 px inside the bottom edge, and says when it cannot", () => {
    const b = box({ left: 0, top: 0, width: 500, height: 300 }, { x: 0, y: 130 });
    expect(edgeScroll(b, 250, 290, { y: true })).toBe(true);
    expect(b.scrollTop).toBe(115);
    expect(edgeScroll(b, 250, 290, { y: true })).toBe(true);
    expect(edgeScroll(b, 250, 290, { y: true })).toBe(false);
    expect(b.scrollTop).toBe(130);
    expect(edgeScroll(b, 250, 150, { y: true })).toBe(false);
  });
});

describe("page flips", () => {
  function pager(pages = 3, width = 375): HTMLElement {
    document.body.innerHTML = `<div id="root">${"<section data-page></section>".repeat(pages)}</div>`;
    const root = document.getElementById("root")!;
    place(root, { left: 0, top: 0, width, height: 600 });
    [...root.querySelectorAll("[data-page]")].forEach((p, i) => {
      place(p, { left: i * width, top: 0, width: width * 0.9, height: 600 });
      Object.defineProperty(p, "offsetLeft", { value: i * width + 12 });
    });
    root.style.paddingLeft = "12px";
    root.scrollTo = vi.fn(function (this: HTMLElement, o?: ScrollToOptions | number) {
      if (typeof o === "object") this.scrollLeft = o.left ?? 0;
    }) as unknown as HTMLElement["scrollTo"];
    return root;
  }

  it("tells a paged container by its first page's width", () => {
    expect(isPaged(pager())).toBe(true);
    const root = pager();
    place(root.querySelector("[data-page]")!, { left: 0, top: 0, width: 200, height: 600 });
    expect(isPaged(root)).toBe(false);
    document.body.innerHTML = '<div id="r"></div>';
    expect(isPaged(document.getElementById("r")!)).toBe(false);
  });

  it("flips to the next column 20 px from the right edge, then waits a second", () => {
    const root = pager();
    const cooldown = pageFlip(root, 355, 300, 5000, 0);
    expect(cooldown).toBe(6000);
    expect(root.scrollTo).toHaveBeenCalledWith({ left: 375, behavior: "smooth" });
    expect(pageFlip(root, 355, 300, 5999, cooldown!)).toBeNull();
    expect(pageFlip(root, 355, 300, 6000, cooldown!)).toBe(7000);
    expect(root.scrollLeft).toBe(750);
    // No page further right.
    expect(pageFlip(root, 355, 300, 8000, 0)).toBeNull();
    // Back, from the left edge.
    expect(pageFlip(root, 20, 300, 8000, 0)).toBe(9000);
    expect(root.scrollLeft).toBe(375);
  });

  it.each([
    [200, 300, "the middle"],
    [355, 700, "below the root"],
  ])("does not flip at (%i, %i), %s", (x, y) => {
    expect(pageFlip(pager(), x, y, 0, 0)).toBeNull();
  });

  it("goes back to the last page left of the position, within the 4 px tolerance", () => {
    const root = pager();
    root.scrollLeft = 378;
    expect(pageFlip(root, 20, 300, 0, 0)).toBe(1000);
    expect(root.scrollLeft).toBe(0);
  });
});

describe("withPlaceholder", () => {
  const items = [{ id: "a" }, { id: "b" }, { id: "c" }];
  const drag = (list: string, index: number, id = "b"): DragState => ({
    id,
    list,
    index,
    from: { list: "l1", index: 1 },
    x: 0,
    y: 0,
    dx: 0,
    dy: 0,
    w: 0,
    h: 0,
  });
  const ids = (xs: ReturnType<typeof withPlaceholder<{ id: string }>>) =>
    xs.map((x) => (x === PLACEHOLDER ? "_" : (x as { id: string }).id)).join("");

  it.each([
    [null, "l1", "abc"],
    [drag("l1", 0), "l1", "_ac"],
    [drag("l1", 1), "l1", "a_c"],
    [drag("l1", 2), "l1", "ac_"],
    [drag("l1", 9), "l1", "ac_"],
    [drag("l2", 0), "l1", "ac"],
    [drag("l1", 1, "x"), "l1", "a_bc"],
  ] as const)("%o in %s → %s", (state, list, expected) => {
    expect(ids(withPlaceholder(items, list, state))).toBe(expected);
  });
});
