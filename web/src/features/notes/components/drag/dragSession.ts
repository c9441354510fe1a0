// One drag at a time from the notes list, shared by every drop target (the
// list itself and the pane area). Targets are asked newest first; the first
// that reports a spot wins. The session is a store so that markers and the
// label following the pointer redraw without touching the rows.
import { edgeScroll, trackPointer, type Gesture, type PointerDown } from "../../../../lib/drag";
import { createStore, type Store } from "../../../../lib/store";
import { CLICK_SWALLOW_MS, LONG_PRESS_SLOP } from "../../model/treeView/dropHit";

export interface DragItem {
  type: "note" | "folder";
  id: string;
  label: string;
}

export interface DropTarget<S = unknown> {
  /** Names the target in the session, so components tell their own spots. */
  id: string;
  hit(x: number, y: number, item: DragItem): S | null;
  drop(spot: S, item: DragItem): void;
  /** The box to scroll while the pointer nears its top or bottom edge. */
  scroller?: () => HTMLElement | null;
}

export interface DragSession {
  item: DragItem;
  pointerType: string;
  x: number;
  y: number;
  startX: number;
  startY: number;
  target: string | null;
  spot: unknown;
}

const targets: DropTarget[] = [];
export const dragSession: Store<DragSession | null> = createStore<DragSession | null>(null);
let gesture: Gesture | null = null;
let swallowUntil = 0;

/** Adds a drop target; returns its removal. */
export function registerDropTarget<S>(target: DropTarget<S>): () => void {
  const entry = target as DropTarget;
  targets.push(entry);
  return () => {
    const at = targets.indexOf(entry);
    if (at >= 0) targets.splice(at, 1);
  };
}

function hitAll(item: DragItem, x: number, y: number): { target: string | null; spot: unknown } {
  for (let i = targets.length - 1; i >= 0; i--) {
    const spot = targets[i]!.hit(x, y, item);
    if (spot !== null) return { target: targets[i]!.id, spot };
  }
  return { target: null, spot: null };
}

/** Asks the targets again where the pointer is (after a scroll or a change under it). */
export function refreshHit(): void {
  const s = dragSession.get();
  if (!s) return;
  const { target, spot } = hitAll(s.item, s.x, s.y);
  if (target !== s.target || !sameSpot(spot, s.spot)) dragSession.set({ ...s, target, spot });
}

function sameSpot(a: unknown, b: unknown): boolean {
  return a === b || JSON.stringify(a) === JSON.stringify(b);
}

/** Whether a click now follows a drag closely enough to be swallowed. */
export function swallowingClicks(now = Date.now()): boolean {
  return now < swallowUntil;
}

export interface StartOptions {
  /** A touch drag that ended where it began: the row's menu instead. */
  onLongPress(): void;
}

/** Follows a press on a row; a drag starts once the pointer moves (or a finger holds still). */
export function pressRow(down: PointerDown, item: DragItem, options: StartOptions): void {
  // One pointer drags at a time; a press that never became a drag is simply replaced.
  if (gesture?.dragging) return;
  gesture?.cancel();
  const doc = (down.target as Node | null)?.ownerDocument ?? document;
  const win = doc.defaultView ?? window;
  let frame = 0;
  const onKey = (e: KeyboardEvent) => {
    if (e.key !== "Escape") return;
    e.preventDefault();
    e.stopPropagation();
    gesture?.cancel();
  };
  const tick = () => {
    frame = win.requestAnimationFrame(tick);
    const s = dragSession.get();
    if (!s) return;
    let scrolled = false;
    for (const t of targets) {
      const el = t.scroller?.();
      if (el && edgeScroll(el, s.x, s.y, { y: true })) scrolled = true;
    }
    if (scrolled) refreshHit();
  };
  const cleanUp = () => {
    win.cancelAnimationFrame(frame);
    win.removeEventListener("keydown", onKey, true);
    doc.body.classList.remove("notes-dragging");
    dragSession.set(null);
    gesture = null;
  };
  gesture = trackPointer(down, {
    touchDrag: true,
    onDragStart(e) {
      const { target, spot } = hitAll(item, e.clientX, e.clientY);
      dragSession.set({ item, pointerType: down.pointerType, x: e.clientX, y: e.clientY, startX: down.clientX, startY: down.clientY, target, spot });
      doc.body.classList.add("notes-dragging");
      win.getSelection?.()?.removeAllRanges();
      win.addEventListener("keydown", onKey, true);
      frame = win.requestAnimationFrame(tick);
    },
    onDragMove(e) {
      const s = dragSession.get();
      if (!s) return;
      const { target, spot } = hitAll(s.item, e.clientX, e.clientY);
      dragSession.set({ ...s, x: e.clientX, y: e.clientY, target, spot: sameSpot(spot, s.spot) ? s.spot : spot });
    },
    onDragEnd(e) {
      const s = dragSession.get();
      cleanUp();
      if (!e || !s) return;
      // The click that ends a drag must not follow the row's link.
      swallowUntil = Date.now() + CLICK_SWALLOW_MS;
      if (down.pointerType === "touch" && Math.hypot(e.clientX - down.clientX, e.clientY - down.clientY) <= LONG_PRESS_SLOP) {
        options.onLongPress();
        return;
      }
      const { target, spot } = hitAll(s.item, e.clientX, e.clientY);
      const winner = targets.find((t) => t.id === target);
      if (winner && spot !== null) winner.drop(spot, s.item);
    },
  });
}

/** Installs the click swallowing once per document; returns its removal. */
export function swallowClicksAfterDrag(doc: Document): () => void {
  const onClick = (e: MouseEvent) => {
    if (!swallowingClicks()) return;
    swallowUntil = 0;
    e.preventDefault();
    e.stopPropagation();
  };
  doc.addEventListener("click", onClick, true);
  return () => doc.removeEventListener("click", onClick, true);
}
