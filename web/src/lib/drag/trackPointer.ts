// Follows one pointer from press to release and tells a click, a swipe and a
// drag apart. A mouse or pen drags once it moves past a small threshold; a
// finger drags only after a still long press, so that moving it scrolls.
import { DRAG_VIBRATION, LONG_PRESS, MOUSE_THRESHOLD, SWIPE_DISTANCE, TOUCH_THRESHOLD } from "./constants";
import { beginTouchDrag, endTouchDrag } from "./touchLock";

/** What the tracker needs of a pointer-down event (a DOM or a React one). */
export interface PointerDown {
  readonly pointerId: number;
  readonly pointerType: string;
  readonly button: number;
  readonly clientX: number;
  readonly clientY: number;
  readonly target: EventTarget | null;
}

export interface PointerHandlers {
  onDragStart?: (e: PointerEvent | PointerDown) => void;
  onDragMove?: (e: PointerEvent) => void;
  /** Given null when the drag was cancelled. */
  onDragEnd?: (e: PointerEvent | null) => void;
  onClick?: (e: PointerEvent) => void;
  /** The signed horizontal distance of a swipe. */
  onSwipe?: (dx: number) => void;
  /** Mouse and pen drags; default true. */
  mouseDrag?: boolean;
  /** Touch drags after a long press; default false. */
  touchDrag?: boolean;
}

export interface Gesture {
  /** Ends the gesture as cancelled (a running drag gets `onDragEnd(null)`). */
  cancel(): void;
  readonly dragging: boolean;
}

function windowOf(target: EventTarget | null): Window | null {
  const node = target as Node | null;
  return node?.ownerDocument?.defaultView ?? (typeof window !== "undefined" ? window : null);
}

export function trackPointer(down: PointerDown, handlers: PointerHandlers): Gesture | null {
  if (down.pointerType === "mouse" && down.button !== 0) return null;
  const win = windowOf(down.target);
  if (!win) return null;

  const touch = down.pointerType === "touch";
  const threshold = touch ? TOUCH_THRESHOLD : MOUSE_THRESHOLD;
  const id = down.pointerId;
  const startX = down.clientX;
  const startY = down.clientY;
  let last: PointerEvent | PointerDown = down;
  let moved = false;
  let dragging = false;
  let touchDragging = false;
  let releasePressed: (() => void) | null = null;
  let ended = false;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const startDrag = (e: PointerEvent | PointerDown) => {
    dragging = true;
    if (touch) {
      touchDragging = true;
      releasePressed = beginTouchDrag(win, down.target);
      try {
        win.navigator.vibrate?.(DRAG_VIBRATION);
      } catch {
        /* vibration is a nicety */
      }
    }
    handlers.onDragStart?.(e);
  };

  const finish = () => {
    ended = true;
    if (timer !== null) clearTimeout(timer);
    timer = null;
    win.removeEventListener("pointermove", onMove, true);
    win.removeEventListener("pointerup", onUp, true);
    win.removeEventListener("pointercancel", onCancel, true);
    win.removeEventListener("lostpointercapture", onLostCapture, true);
    win.removeEventListener("blur", onBlur);
    if (touchDragging) {
      touchDragging = false;
      releasePressed?.();
      releasePressed = null;
      endTouchDrag();
    }
  };

  const cancel = () => {
    if (ended) return;
    const wasDragging = dragging;
    finish();
    if (wasDragging) handlers.onDragEnd?.(null);
  };

  function onMove(e: PointerEvent) {
    if (e.pointerId !== id || ended) return;
    last = e;
    if (!moved && Math.hypot(e.clientX - startX, e.clientY - startY) > threshold) {
      moved = true;
      // A finger that moves before its long press scrolls the page instead.
      if (touch && !dragging && timer !== null) {
        clearTimeout(timer);
        timer = null;
      }
    }
    if (dragging) {
      handlers.onDragMove?.(e);
      return;
    }
    if (moved && !touch && handlers.mouseDrag !== false) startDrag(e);
  }

  function onUp(e: PointerEvent) {
    if (e.pointerId !== id || ended) return;
    const wasDragging = dragging;
    finish();
    if (wasDragging) {
      handlers.onDragEnd?.(e);
      return;
    }
    if (!moved) {
      handlers.onClick?.(e);
      return;
    }
    const dx = e.clientX - startX;
    const dy = e.clientY - startY;
    if (Math.abs(dx) > SWIPE_DISTANCE && Math.abs(dx) > 2 * Math.abs(dy)) handlers.onSwipe?.(dx);
  }

  function onCancel(e: PointerEvent) {
    if (e.pointerId === id) cancel();
  }

  // Capture taken from an element that is still in the page means another
  // element or the browser took the pointer: nothing more will come. When the
  // pressed element itself left the page (a list re-rendering around the
  // drag), the pointer keeps reporting to the document, so the gesture goes on.
  function onLostCapture(e: PointerEvent) {
    if (e.pointerId !== id) return;
    const target = e.target as Node | null;
    if (target && target.nodeType === 1 && target.isConnected) cancel();
  }

  // Only the window's own blur (the user switched away): element blurs do not bubble here.
  function onBlur(e: Event) {
    if (e.eventPhase === Event.AT_TARGET) cancel();
  }

  win.addEventListener("pointermove", onMove, true);
  win.addEventListener("pointerup", onUp, true);
  win.addEventListener("pointercancel", onCancel, true);
  win.addEventListener("lostpointercapture", onLostCapture, true);
  win.addEventListener("blur", onBlur);

  if (touch && handlers.touchDrag) {
    timer = setTimeout(() => {
      timer = null;
      if (!ended && !moved && !dragging) startDrag(last);
    }, LONG_PRESS);
  }

  return {
    cancel,
    get dragging() {
      return dragging;
    },
  };
}
