// @vitest-environment jsdom
// Dragging between lists end to end in jsdom: drop positions, the
// placeholder, clicks, cancels, text selection, edge scrolling while the
// pointer rests, and leaving mid-drag.
import { act, cleanup, render } from "@testing-library/react";
import { useEffect, useRef } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { isPlaceholder, withPlaceholder } from "./placeholder";
import { pointer } from "./testing";
import { runningTouchDrags } from "./touchLock";
import { useListDrag, type DragState } from "./useListDrag";

const ROW = 40;
const COLUMN = 320;

/** A tiny layout engine: lists are 300 × 400 columns, rows 40 px high inside their scroll box. */
function rectOf(el: Element): DOMRect {
  const make = (left: number, top: number, width: number, height: number) =>
    ({ left, top, width, height, x: left, y: top, right: left + width, bottom: top + height, toJSON: () => ({}) }) as DOMRect;
  if (el.hasAttribute("data-root")) return make(0, 0, 2 * COLUMN, 400);
  const list = el.closest("[data-t-list]");
  if (!list) return make(0, 0, 0, 0);
  const column = [...list.parentElement!.children].indexOf(list);
  if (el === list || el.hasAttribute("data-scroll")) return make(column * COLUMN, 0, 300, 400);
  const box = el.closest("[data-scroll]")!;
  const at = [...el.parentElement!.children].indexOf(el);
  return make(column * COLUMN, at * ROW - box.scrollTop, 300, ROW);
}

let state: DragState | null = null;

function Lists({
  lists,
  onDrop,
  onClick,
}: {
  lists: Record<string, string[]>;
  onDrop: (id: string, list: string, index: number) => void;
  onClick?: (id: string) => void;
}) {
  const root = useRef<HTMLDivElement>(null);
  const { drag, start } = useListDrag({
    root,
    scope: "t",
    axis: "y",
    onDrop,
    ...(onClick ? { onClick: (id: string) => onClick(id) } : {}),
  });
  useEffect(() => {
    state = drag;
  });
  return (
    <div data-root ref={root}>
      {Object.entries(lists).map(([list, ids]) => (
        <div key={list} data-t-list={list}>
          <div data-scroll>
            {withPlaceholder(
              ids.map((id) => ({ id })),
              list,
              drag,
            ).map((item) =>
              isPlaceholder(item) ? (
                <div key="placeholder" data-placeholder />
              ) : (
                <div key={item.id} data-t={item.id} onPointerDown={(e) => start(e, item.id, list, ids.indexOf(item.id))}>
                  {item.id}
                </div>
              ),
            )}
          </div>
        </div>
      ))}
    </div>
  );
}

const item = (id: string) => document.querySelector(`[data-t="${id}"]`)!;
const shown = (list: string) =>
  [...document.querySelectorAll(`[data-t-list="${list}"] [data-scroll] > *`)]
    .map((el) => el.getAttribute("data-t") ?? "_")
    .join(" ");

function send(type: string, x: number, y: number, kind = "mouse", target: EventTarget = document) {
  act(() => void target.dispatchEvent(pointer(type, { kind, x, y })));
}

// Like a browser, a scroll position never goes below zero.
const scrollTops = new WeakMap<Element, number>();
const ownScrollTop = Object.getOwnPropertyDescriptor(Element.prototype, "scrollTop")!;

beforeEach(() => {
  Object.defineProperty(Element.prototype, "scrollTop", {
    configurable: true,
    get(this: Element) {
      return scrollTops.get(this) ?? 0;
    },
    set(this: Element, v: number) {
      scrollTops.set(this, Math.max(0, v));
    },
  });
  vi.useFakeTimers();
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
    return rectOf(this);
  });
  state = null;
});

afterEach(() => {
  Object.defineProperty(Element.prototype, "scrollTop", ownScrollTop);
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
  document.body.style.userSelect = "";
});

describe("useListDrag", () => {
  it("drags a row down past two others and drops it at index 2", () => {
    const onDrop = vi.fn();
    render(<Lists lists={{ l: ["a", "b", "c", "d"] }} onDrop={onDrop} />);
    send("pointerdown", 50, 10, "mouse", item("a"));
    send("pointermove", 50, 16);
    expect(state).toMatchObject({ id: "a", list: "l", index: 0, from: { list: "l", index: 0 }, dx: 50, dy: 10, w: 300, h: 40 });
    expect(shown("l")).toBe("_ b c d");
    expect(document.body.style.userSelect).toBe("none");
    // The placeholder takes the row's room: b's midpoint is now at 60 px, c's at 100 px.
    send("pointermove", 50, 61);
    expect(state).toMatchObject({ index: 1, x: 50, y: 61 });
    expect(shown("l")).toBe("b _ c d");
    send("pointermove", 50, 101);
    expect(state).toMatchObject({ index: 2 });
    expect(shown("l")).toBe("b c _ d");
    send("pointerup", 50, 101);
    expect(onDrop).toHaveBeenCalledWith("a", "l", 2);
    expect(state).toBeNull();
    expect(shown("l")).toBe("a b c d");
    expect(document.body.style.userSelect).toBe("");
  });

  it("moves a row into another list, and keeps the last position between lists", () => {
    const onDrop = vi.fn();
    render(<Lists lists={{ l: ["a", "b"], m: ["x", "y"] }} onDrop={onDrop} />);
    send("pointerdown", 50, 50, "mouse", item("b"));
    send("pointermove", 400, 30);
    expect(state).toMatchObject({ list: "m", index: 1 });
    expect(shown("m")).toBe("x _ y");
    expect(shown("l")).toBe("a");
    send("pointermove", 310, 30);
    expect(state).toMatchObject({ list: "m", index: 1 });
    send("pointerup", 310, 30);
    expect(onDrop).toHaveBeenCalledWith("b", "m", 1);
  });

  it.each([
    ["dropped back on its own place", () => (send("pointermove", 50, 90), send("pointermove", 50, 50), send("pointerup", 50, 50))],
    ["cancelled", () => (send("pointermove", 50, 130), send("pointercancel", 50, 130))],
    ["cut off by the window losing focus", () => (send("pointermove", 50, 130), act(() => void window.dispatchEvent(new FocusEvent("blur"))))],
  ])("calls no drop when %s", (_name, gesture) => {
    const onDrop = vi.fn();
    render(<Lists lists={{ l: ["a", "b", "c", "d"] }} onDrop={onDrop} />);
    send("pointerdown", 50, 50, "mouse", item("b"));
    gesture();
    expect(onDrop).not.toHaveBeenCalled();
    expect(state).toBeNull();
    expect(document.body.style.userSelect).toBe("");
  });

  it("lets no second finger take over a running drag", () => {
    const onDrop = vi.fn();
    render(<Lists lists={{ l: ["a", "b", "c"] }} onDrop={onDrop} />);
    send("pointerdown", 50, 10, "touch", item("a"));
    act(() => void vi.advanceTimersByTime(300));
    act(() => void item("c").dispatchEvent(pointer("pointerdown", { id: 2, kind: "touch", x: 50, y: 90 })));
    act(() => void vi.advanceTimersByTime(300));
    expect(state).toMatchObject({ id: "a" });
    send("pointermove", 50, 101, "touch");
    send("pointerup", 50, 101, "touch");
    expect(onDrop).toHaveBeenCalledWith("a", "l", 2);
    expect(runningTouchDrags()).toBe(0);
  });

  it("reports a click without a drag", () => {
    const onDrop = vi.fn();
    const onClick = vi.fn();
    render(<Lists lists={{ l: ["a", "b"] }} onDrop={onDrop} onClick={onClick} />);
    send("pointerdown", 50, 50, "mouse", item("b"));
    send("pointermove", 52, 52);
    send("pointerup", 52, 52);
    expect(onClick).toHaveBeenCalledWith("b");
    expect(onDrop).not.toHaveBeenCalled();
  });

  it("scrolls the list's own box while the pointer rests near its bottom, and follows the scroll", () => {
    const onDrop = vi.fn();
    const ids = Array.from({ length: 14 }, (_, i) => `r${i}`);
    render(<Lists lists={{ l: ids }} onDrop={onDrop} />);
    const box = document.querySelector("[data-scroll]")!;
    send("pointerdown", 50, 10, "mouse", item("r0"));
    send("pointermove", 50, 390);
    // Rows r1…r9 have their midpoints above 390 px.
    expect(state).toMatchObject({ index: 9 });
    act(() => void vi.advanceTimersByTime(16));
    // 10 px inside the bottom edge: ceil(18 × 46/56) = 15 px a frame.
    expect(box.scrollTop).toBe(15);
    act(() => void vi.advanceTimersByTime(16 * 7));
    expect(box.scrollTop).toBe(120);
    expect(state).toMatchObject({ index: 12 });
    send("pointerup", 50, 390);
    expect(onDrop).toHaveBeenCalledWith("r0", "l", 12);
    const scrolled = box.scrollTop;
    act(() => void vi.advanceTimersByTime(100));
    expect(box.scrollTop).toBe(scrolled);
  });

  it("releases the touch lock and the text selection when unmounted mid-drag", () => {
    const onDrop = vi.fn();
    const view = render(<Lists lists={{ l: ["a", "b"] }} onDrop={onDrop} />);
    send("pointerdown", 50, 10, "touch", item("a"));
    act(() => void vi.advanceTimersByTime(300));
    expect(state).toMatchObject({ id: "a" });
    expect(runningTouchDrags()).toBe(1);
    expect(document.body.style.userSelect).toBe("none");
    view.unmount();
    expect(runningTouchDrags()).toBe(0);
    expect(document.body.style.userSelect).toBe("");
    send("pointerup", 50, 60, "touch");
    expect(onDrop).not.toHaveBeenCalled();
  });
});
