// While a touch drag runs, the finger must move the item, not scroll the page.
// The count of running touch drags is shared by every list, so one list's drag
// locks every locked container.

let running = 0;
let lockedWindow: Window | null = null;

function cancelTouchMove(e: TouchEvent): void {
  if (running > 0 && e.cancelable) e.preventDefault();
}

/**
 * Starts one touch drag. `pressed` is where the finger went down: touch moves
 * keep going to it even after a list re-render took it out of the page, where
 * no window or container listener would hear them, so it gets its own lock.
 * Returns the release of that element's lock.
 */
export function beginTouchDrag(win: Window, pressed: EventTarget | null): () => void {
  pressed?.addEventListener("touchmove", cancelTouchMove as EventListener, { passive: false });
  running++;
  if (!lockedWindow) {
    lockedWindow = win;
    win.addEventListener("touchmove", cancelTouchMove, { passive: false });
  }
  return () => pressed?.removeEventListener("touchmove", cancelTouchMove as EventListener);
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
