// While a touch drag runs, the finger must move the item, not scroll the page.
// The count of running touch drags is shared by every list, so one list's drag
// locks every locked container.

let running = 0;
let lockedWindow: Window | null = null;

function cancelTouchMove(e: TouchEvent): void {
  if (running > 0 && e.cancelable) e.preventDefault();
}

export function beginTouchDrag(win: Window): void {
  running++;
  if (!lockedWindow) {
    lockedWindow = win;
    win.addEventListener("touchmove", cancelTouchMove, { passive: false });
  }
}

/** Ends one touch drag; the count never goes below zero. */
export function endTouchDrag(): void {
  running = Math.max(0, running - 1);
  if (running === 0 && lockedWindow) {
    lockedWindow.removeEventListener("touchmove", cancelTouchMove);
    lockedWindow = null;
  }
}

export function runningTouchDrags(): number {
  return running;
}

/** Keeps the element from scrolling under the finger while any touch drag runs. Returns its release. */
export function lockTouchScroll(element: EventTarget): () => void {
  element.addEventListener("touchmove", cancelTouchMove as EventListener, { passive: false });
  return () => element.removeEventListener("touchmove", cancelTouchMove as EventListener);
}
