// @vitest-environment jsdom
// Pointer tracking: thresholds, long press, swipes, and the touch lock's
// release on every way a gesture can end.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { pointer } from "./testing";
import { lockTouchScroll, runningTouchDrags } from "./touchLock";
import { trackPointer, type PointerHandlers } from "./trackPointer";

let item: HTMLElement;

function track(kind: string, handlers: Partial<PointerHandlers> = {}, at = { x: 100, y: 100 }) {
  const log: string[] = [];
  const gesture = trackPointer(
    { pointerId: 1, pointerType: kind, button: 0, clientX: at.x, clientY: at.y, target: item },
    {
      onDragStart: (e) => log.push(`start ${e.clientX},${e.clientY}`),
      onDragMove: (e) => log.push(`move ${e.clientX},${e.clientY}`),
      onDragEnd: (e) => log.push(e ? `end ${e.clientX},${e.clientY}` : "cancel"),
      onClick: () => log.push("click"),
      onSwipe: (dx) => log.push(`swipe ${dx}`),
      ...handlers,
    },
  );
  return { log, gesture };
}

const send = (type: string, x: number, y: number, kind = "mouse", id = 1, target: EventTarget = item) =>
  target.dispatchEvent(pointer(type, { id, kind, x, y }));

beforeEach(() => {
  vi.useFakeTimers();
  document.body.innerHTML = '<div id="item"></div>';
  item = document.getElementById("item")!;
  Object.defineProperty(window.navigator, "vibrate", { value: vi.fn(() => true), configurable: true });
});

afterEach(() => {
  vi.useRealTimers();
  expect(runningTouchDrags()).toBe(0);
});

describe("mouse and pen", () => {
  it.each([
    // [kind, moves, expected log]
    ["mouse", [[103, 100]], ["click"]],
    ["mouse", [[105, 100]], ["start 105,100", "end 105,100"]],
    ["mouse", [[103, 103]], ["start 103,103", "end 103,103"]],
    ["pen", [[102, 102]], ["click"]],
    ["pen", [[100, 105], [100, 130]], ["start 100,105", "move 100,130", "end 100,130"]],
  ] as const)("%s moving %o", (kind, moves, expected) => {
    const { log } = track(kind);
    let last: readonly number[] = [100, 100];
    for (const m of moves) {
      send("pointermove", m[0], m[1], kind);
      last = m;
    }
    send("pointerup", last[0]!, last[1]!, kind);
    expect(log).toEqual(expected);
  });

  it("ignores presses of other mouse buttons", () => {
    expect(
      trackPointer({ pointerId: 1, pointerType: "mouse", button: 2, clientX: 0, clientY: 0, target: item }, {}),
    ).toBeNull();
  });

  it("reports a swipe instead of dragging when mouse drags are off", () => {
    const { log } = track("mouse", { mouseDrag: false });
    send("pointermove", 180, 120);
    send("pointerup", 180, 120);
    expect(log).toEqual(["swipe 80"]);
  });

  it("follows only its own pointer and stops listening once released", () => {
    const { log } = track("mouse");
    send("pointermove", 150, 100, "mouse", 2);
    send("pointerup", 150, 100, "mouse", 2);
    expect(log).toEqual([]);
    send("pointerup", 100, 100);
    send("pointermove", 150, 100);
    send("pointerup", 150, 100);
    expect(log).toEqual(["click"]);
  });

  it("hears a release even when the page stops it from bubbling", () => {
    const { log } = track("mouse");
    item.addEventListener("pointerup", (e) => e.stopPropagation());
    send("pointermove", 120, 100);
    send("pointerup", 120, 100);
    expect(log).toEqual(["start 120,100", "end 120,100"]);
  });
});

describe("touch", () => {
  it("starts a drag after a still 300 ms long press, with a short vibration", () => {
    const { log } = track("touch", { touchDrag: true });
    send("pointermove", 103, 104, "touch");
    vi.advanceTimersByTime(299);
    expect(log).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(log).toEqual(["start 103,104"]);
    expect(window.navigator.vibrate).toHaveBeenCalledWith(10);
    expect(runningTouchDrags()).toBe(1);
    send("pointermove", 103, 200, "touch");
    send("pointerup", 103, 200, "touch");
    expect(log).toEqual(["start 103,104", "move 103,200", "end 103,200"]);
  });

  it("scrolls instead when the finger moves 10 px within 200 ms", () => {
    const { log } = track("touch", { touchDrag: true });
    vi.advanceTimersByTime(200);
    send("pointermove", 100, 110, "touch");
    vi.advanceTimersByTime(500);
    send("pointerup", 100, 110, "touch");
    expect(log).toEqual([]);
    expect(window.navigator.vibrate).not.toHaveBeenCalled();
  });

  it("never drags a finger without touch drags", () => {
    const { log } = track("touch");
    vi.advanceTimersByTime(1000);
    send("pointerup", 100, 100, "touch");
    expect(log).toEqual(["click"]);
  });

  it.each([
    [80, 20, ["swipe 80"]],
    [-80, 20, ["swipe -80"]],
    [61, 30, ["swipe 61"]],
    [60, 0, []],
    [80, 41, []],
    [7, 2, ["click"]],
  ])("a flick of %i px across and %i px down reports %o", (dx, dy, expected) => {
    const { log } = track("touch", { touchDrag: true });
    send("pointermove", 100 + dx, 100 + dy, "touch");
    send("pointerup", 100 + dx, 100 + dy, "touch");
    expect(log).toEqual(expected);
  });

  it("cancels the window's touch moves only while a touch drag runs", () => {
    const { log } = track("touch", { touchDrag: true });
    const before = new TouchEvent("touchmove", { cancelable: true, bubbles: true });
    item.dispatchEvent(before);
    expect(before.defaultPrevented).toBe(false);
    vi.advanceTimersByTime(300);
    const during = new TouchEvent("touchmove", { cancelable: true, bubbles: true });
    item.dispatchEvent(during);
    expect(during.defaultPrevented).toBe(true);
    send("pointerup", 100, 100, "touch");
    const after = new TouchEvent("touchmove", { cancelable: true, bubbles: true });
    item.dispatchEvent(after);
    expect(after.defaultPrevented).toBe(false);
    expect(log).toEqual(["start 100,100", "end 100,100"]);
  });

  it("locks a container's own touch moves while any touch drag runs", () => {
    document.body.insertAdjacentHTML("beforeend", '<div id="box"></div>');
    const box = document.getElementById("box")!;
    // Stops the move before the window's listener would see it.
    box.addEventListener("touchmove", (e) => e.stopPropagation());
    const release = lockTouchScroll(box);
    const moveIn = () => {
      const e = new TouchEvent("touchmove", { cancelable: true, bubbles: true });
      box.dispatchEvent(e);
      return e.defaultPrevented;
    };
    expect(moveIn()).toBe(false);
    const { gesture } = track("touch", { touchDrag: true });
    vi.advanceTimersByTime(300);
    expect(moveIn()).toBe(true);
    release();
    expect(moveIn()).toBe(false);
    gesture!.cancel();
  });
});

describe("every end releases the touch lock", () => {
  const ends: [string, () => void][] = [
    ["pointerup", () => send("pointerup", 100, 100, "touch")],
    ["pointercancel", () => send("pointercancel", 100, 100, "touch")],
    ["lost capture on an element still in the page", () => send("lostpointercapture", 100, 100, "touch")],
    ["window blur", () => window.dispatchEvent(new FocusEvent("blur"))],
    ["the owner going away", () => undefined],
  ];

  it.each(ends)("%s", (name, end) => {
    const { log, gesture } = track("touch", { touchDrag: true });
    vi.advanceTimersByTime(300);
    expect(runningTouchDrags()).toBe(1);
    end();
    if (name === "the owner going away") gesture!.cancel();
    expect(runningTouchDrags()).toBe(0);
    expect(log).toEqual(["start 100,100", name === "pointerup" ? "end 100,100" : "cancel"]);
    // Nothing more arrives afterwards.
    send("pointermove", 100, 300, "touch");
    send("pointerup", 100, 300, "touch");
    expect(log).toHaveLength(2);
  });

  it("keeps dragging, and the finger's moves locked, when the pressed item itself leaves the page", () => {
    const { log } = track("touch", { touchDrag: true });
    vi.advanceTimersByTime(300);
    item.remove();
    // Touch moves keep going to the removed element, out of the window's hearing.
    const during = new TouchEvent("touchmove", { cancelable: true, bubbles: true });
    item.dispatchEvent(during);
    expect(during.defaultPrevented).toBe(true);
    send("lostpointercapture", 100, 100, "touch", 1, document);
    send("pointermove", 100, 150, "touch", 1, document);
    send("pointerup", 100, 150, "touch", 1, document);
    expect(log).toEqual(["start 100,100", "move 100,150", "end 100,150"]);
    const after = new TouchEvent("touchmove", { cancelable: true, bubbles: true });
    item.dispatchEvent(after);
    expect(after.defaultPrevented).toBe(false);
  });

  it("ignores blur of elements inside the page", () => {
    const { log } = track("touch", { touchDrag: true });
    vi.advanceTimersByTime(300);
    item.dispatchEvent(new FocusEvent("blur"));
    send("pointerup", 100, 100, "touch");
    expect(log).toEqual(["start 100,100", "end 100,100"]);
  });

  it("cancels a pending long press without a drag, and counts never go below zero", () => {
    const first = track("touch", { touchDrag: true });
    const second = track("touch", { touchDrag: true });
    vi.advanceTimersByTime(100);
    send("pointercancel", 100, 100, "touch");
    vi.advanceTimersByTime(500);
    expect(first.log).toEqual([]);
    expect(second.log).toEqual([]);
    first.gesture!.cancel();
    expect(runningTouchDrags()).toBe(0);
  });
});
