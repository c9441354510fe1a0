// A row that a finger (or pen) swipes: right to complete, left to reveal
// Schedule and Delete; held still, it opens the task's actions. Mice and
// form fields are left alone.
import { useEffect, useEffectEvent, useRef, useState, type PointerEvent, type ReactNode } from "react";
import { createStore, useStore } from "../../../../lib/store";
import { cx } from "../../../../ui/cx";
import { Icon } from "../../../../ui/Icon";
import { SWIPE, SwipeGesture } from "../../model/lists/swipe";

/** The one row whose actions are open. */
const openRow = createStore<string | null>(null);

function vibrate(ms: number): void {
  try {
    // WebKitGTK has no vibration.
    if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") navigator.vibrate(ms);
  } catch {
    /* vibration is a nicety */
  }
}

const FORM_FIELD = "input, textarea, select, [contenteditable]:not([contenteditable='false'])";

export interface SwipeRowProps {
  id: string;
  done: boolean;
  /** Labels of the two revealed actions. */
  skip: boolean;
  onComplete: () => void;
  onSchedule: () => void;
  onDelete: () => void;
  onLongPress: () => void;
  children: ReactNode;
}

export function SwipeRow({ id, done, skip, onComplete, onSchedule, onDelete, onLongPress, children }: SwipeRowProps) {
  const open = useStore(openRow) === id;
  const [offset, setOffset] = useState(0);
  const [dragging, setDragging] = useState(false);
  const [armed, setArmed] = useState(false);
  const [leaving, setLeaving] = useState(false);
  const gesture = useRef<SwipeGesture | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const swallowClick = useRef(false);
  const shown = dragging ? offset : leaving ? offset : open ? -SWIPE.actions : 0;

  const clearTimer = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
  };
  const reset = () => {
    clearTimer();
    gesture.current = null;
    setDragging(false);
    setArmed(false);
  };

  // A gesture never outlives its pointer: it ends on cancel, lost capture, window blur and unmount.
  // Vertical pans stay the browser's (touch-action: pan-y), so nothing needs locking.
  const onWindowBlur = useEffectEvent(() => {
    if (!gesture.current) return;
    reset();
    setOffset(0);
  });
  useEffect(() => {
    const onBlur = () => onWindowBlur();
    window.addEventListener("blur", onBlur);
    return () => {
      window.removeEventListener("blur", onBlur);
      if (timer.current) clearTimeout(timer.current);
    };
  }, []);

  // Touching anywhere else closes open actions.
  useEffect(() => {
    if (!open) return;
    const onDown = (e: globalThis.PointerEvent) => {
      if (!(e.target as Element | null)?.closest?.(`[data-swipe-row="${CSS.escape(id)}"]`)) openRow.set(null);
    };
    document.addEventListener("pointerdown", onDown, true);
    return () => document.removeEventListener("pointerdown", onDown, true);
  }, [open, id]);

  const onPointerDown = (e: PointerEvent<HTMLDivElement>) => {
    if (e.pointerType === "mouse" || (e.target as Element).closest(FORM_FIELD)) return;
    if ((e.target as Element).closest(".swipe-row__actions")) return;
    swallowClick.current = false;
    gesture.current = new SwipeGesture(e.clientX, e.clientY, e.timeStamp, open);
    clearTimer();
    timer.current = setTimeout(() => {
      timer.current = null;
      if (!gesture.current?.stillForLongPress) return;
      swallowClick.current = true;
      vibrate(10);
      reset();
      onLongPress();
    }, SWIPE.longPress);
  };

  const onPointerMove = (e: PointerEvent<HTMLDivElement>) => {
    const g = gesture.current;
    if (!g) return;
    const step = g.move(e.clientX, e.clientY, e.timeStamp);
    if (!g.stillForLongPress) clearTimer();
    if (step.axis === "y") {
      reset();
      return;
    }
    if (step.axis !== "x") return;
    // Touch and pen presses are captured by the pressed element already; taking the capture
    // here would end that one, which reads as the browser taking the pointer.
    if (!dragging) setDragging(true);
    if (step.crossed) vibrate(8);
    setArmed(step.offset >= SWIPE.complete);
    setOffset(step.offset);
  };

  const onPointerUp = () => {
    const g = gesture.current;
    if (!g) return;
    const outcome = g.release();
    reset();
    if (outcome === null) return;
    swallowClick.current = true;
    if (outcome === "complete") {
      openRow.set(null);
      setLeaving(true);
      setOffset(window.innerWidth);
      setTimeout(() => {
        setLeaving(false);
        setOffset(0);
        onComplete();
      }, SWIPE.slideOut);
      return;
    }
    openRow.set(outcome === "open" ? id : openRow.get() === id ? null : openRow.get());
    setOffset(outcome === "open" ? -SWIPE.actions : 0);
  };

  const onCancel = () => {
    reset();
    setOffset(0);
  };

  const right = shown > 0;
  return (
    <div className={cx("swipe-row", right && "is-right", shown < 0 && "is-left")} data-swipe-row={id}>
      <div className="swipe-row__backdrop" aria-hidden={!right}>
        <span className={cx("swipe-row__complete", armed && "is-armed")}>
          <Icon name={done ? "undo" : "check"} size={18} className="swipe-row__check" />
          {done ? "Reopen" : "Complete"}
        </span>
      </div>
      <div className="swipe-row__actions" aria-hidden={!open}>
        <button type="button" tabIndex={open ? 0 : -1} className="swipe-row__action" onClick={() => (openRow.set(null), onSchedule())}>
          Schedule
        </button>
        <button type="button" tabIndex={open ? 0 : -1} className="swipe-row__action swipe-row__action--danger" onClick={() => (openRow.set(null), onDelete())}>
          {skip ? "Skip" : "Delete"}
        </button>
      </div>
      <div
        className="swipe-row__content"
        style={{
          transform: shown !== 0 ? `translateX(${shown}px)` : undefined,
          transition: dragging ? "none" : leaving ? `transform ${SWIPE.slideOut}ms ease-in` : `transform ${SWIPE.ease}ms ease`,
        }}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onCancel}
        onLostPointerCapture={() => {
          if (gesture.current) onCancel();
        }}
        onContextMenu={(e) => {
          if (gesture.current || swallowClick.current) e.preventDefault();
        }}
        onClickCapture={(e) => {
          if (!swallowClick.current) return;
          swallowClick.current = false;
          e.preventDefault();
          e.stopPropagation();
        }}
      >
        {children}
      </div>
    </div>
  );
}
