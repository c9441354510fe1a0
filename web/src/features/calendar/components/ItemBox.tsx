// One timed item on the grid: its title and times, a completion button for
// tasks, and keyboard moves. Pointer gestures are the grid's; this box only
// tells the grid where they started.
import { memo, type CSSProperties, type KeyboardEvent, type PointerEvent } from "react";
import { TaskCheck, type Priority } from "../../../ui/TaskCheck";
import { Icon } from "../../../ui/Icon";
import type { CalendarItem } from "../model/items";
import { itemAccessibleLabel, itemBoxTimeRange, itemTimes, untitled } from "../model/labels";
import { reminderSourceOf } from "../model/items";
import { paintClass, type ItemPaint } from "./itemPaint";
import "./ItemBox.css";

export interface ItemBoxProps {
  item: CalendarItem;
  /** Its place in the day column (see boxInset). */
  inset: string;
  /** Not at the column's left: drawn with a rim that parts it from the box it overlaps. */
  shifted: boolean;
  z: number;
  compact: boolean;
  tall: boolean;
  /** Too narrow for the completion button. */
  narrow: boolean;
  /** Too narrow for any text (see hasTextRoom): the box is drawn empty. */
  textless: boolean;
  fromPrev: boolean;
  toNext: boolean;
  dragging: boolean;
  locked: boolean;
  paint: ItemPaint;
  projectName: string | null;
  onPointerDown: (e: PointerEvent<HTMLElement>, item: CalendarItem, edge: boolean) => void;
  onKeyDown: (e: KeyboardEvent<HTMLElement>, item: CalendarItem) => void;
  onToggleDone: (item: CalendarItem) => void;
}

// A box's text starts this far in from the left of its place and needs this
// much at its right, as ItemBox.css and the grid's width place it: 2 px of
// margin, 3 px of edge and 5 px of padding on the left, 4 px of padding and
// the 2 px gap on the right.
const TEXT_INSET_PX = 16;

/**
 * Whether a box this wide (its place in the day, in pixels) shows any of its
 * text. A narrower one clips all of it, so the grid draws it without: a dense
 * week has thousands of such boxes, and their text is most of the new week's
 * style, layout and paint.
 */
export function hasTextRoom(placePx: number): boolean {
  return placePx - TEXT_INSET_PX >= 1;
}

/**
 * Whether a pointer at y is on the resize zone at the bottom of a box whose
 * bottom edge is at boxBottom. The zone is not an element or pseudo-element of
 * the box: thousands of boxes would each carry one into the new week's style
 * and layout. The box's pointer-down and the grid's hover ask this instead.
 */
export function onResizeEdge(boxBottom: number, y: number, compact: boolean): boolean {
  return y >= boxBottom - (compact ? 4 : 6);
}

/** Drawn again only when its own props change, so a drag re-renders only the dragged item. */
export const ItemBox = memo(function ItemBox(p: ItemBoxProps) {
  const { item } = p;
  const isTask = item.kind === "block" && item.task !== undefined;
  const check = isTask && !p.narrow && !p.textless;
  const style: CSSProperties = { inset: p.inset, zIndex: p.dragging ? 40 : p.z };
  return (
    <div
      role="button"
      tabIndex={0}
      data-item={item.key}
      aria-label={itemAccessibleLabel(item, { projectName: p.projectName })}
      aria-keyshortcuts={p.locked ? "Enter" : "Enter Delete ArrowUp ArrowDown Shift+ArrowUp Shift+ArrowDown"}
      className={boxClass(p, check)}
      style={style}
      onPointerDown={(e) => {
        const edge = !p.locked && onResizeEdge(e.currentTarget.getBoundingClientRect().bottom, e.clientY, p.compact);
        p.onPointerDown(e, item, edge);
      }}
      onKeyDown={(e) => p.onKeyDown(e, item)}
    >
      {!p.textless && <ItemText {...p} check={check} />}
    </div>
  );
});

/** The box's classes, joined by hand: a new week makes this string for thousands of boxes. */
function boxClass(p: ItemBoxProps, check: boolean): string {
  let c = "cal-item";
  if (p.compact) c += " is-compact";
  if (p.tall) c += " is-tall";
  if (p.item.done) c += " is-done";
  if (p.dragging) c += " is-dragging";
  if (p.shifted) c += " is-shifted";
  if (p.locked) c += " is-locked";
  if (p.textless) c += " is-textless";
  if (check) c += " has-check";
  const paint = paintClass(p.paint);
  return `${c} cal-item--${p.item.kind}${paint ? ` ${paint}` : ""}`;
}

function ItemText(p: ItemBoxProps & { check: boolean }) {
  const { item } = p;
  const title = item.kind === "block" ? item.title.trim() || "Untitled" : untitled(item.title);
  const times = itemBoxTimeRange(item, p.fromPrev, p.toNext, p.dragging);
  const reminders = reminderSourceOf(item);
  return (
    <>
      {p.check && (
        <TaskCheck
          size="sm"
          className="cal-item__check"
          done={item.done}
          priority={(item.task!.priority as Priority) ?? 4}
          label={title}
          onToggle={() => p.onToggleDone(item)}
        />
      )}
      <span className="cal-item__title" dir="auto">
        {title}
        {p.compact && <span className="cal-item__inline-time"> {itemTimes(item).start}</span>}
      </span>
      {!p.compact && (
        <span className="cal-item__time">
          {times}
          {p.projectName && ` · ${p.projectName}`}
          {reminders && reminders.length > 0 && <Icon name="bell" size={10} className="cal-item__bell" />}
        </span>
      )}
    </>
  );
}
