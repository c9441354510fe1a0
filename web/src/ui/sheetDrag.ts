// The arithmetic of dragging a bottom sheet to dismiss it.

/** Travel beyond this counts as a drag rather than a tap. */
export const DRAG_SLOP = 3;
export const SHEET_TRANSITION = "transform 200ms cubic-bezier(0.2, 0.8, 0.2, 1)";
export const CLOSE_DELAY = 180;

/** Where the sheet sits for a finger travel: downward follows, upward resists. */
export function sheetOffset(travel: number): number {
  return travel >= 0 ? travel : -Math.min(16, Math.sqrt(-travel) * 1.5);
}

export interface Release {
  travel: number;
  /** px/ms, downward positive, from the last move. */
  velocity: number;
  /** ms since that last velocity sample. */
  velocityAge: number;
  sheetHeight: number;
}

export function shouldDismiss({ travel, velocity, velocityAge, sheetHeight }: Release): boolean {
  const v = velocityAge > 100 ? 0 : velocity;
  if (travel > Math.min(140, sheetHeight * 0.3)) return true;
  return v > 0.5 && travel > 24;
}

const NO_DRAG = "button, a, input, select, textarea, [contenteditable]:not([contenteditable='false'])";

/** Whether a pointer-down may start a sheet drag. */
export function canStartDrag(target: EventTarget | null, pointerType: string, button: number): boolean {
  if (pointerType === "mouse" && button !== 0) return false;
  if (target instanceof Element && target.closest(NO_DRAG)) return false;
  return true;
}
