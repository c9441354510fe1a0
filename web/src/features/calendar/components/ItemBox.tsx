// One timed item on the grid: its title and times, a completion button for
// tasks, and keyboard moves. Pointer gestures are the grid's; this box only
// tells the grid where they started.
import { memo, type CSSProperties, type KeyboardEvent, type PointerEvent } from "react";
import { TaskCheck, type Priority } from "../../../ui/TaskCheck";
import { cx } from "../../../ui/cx";
import { Icon } from "../../../ui/Icon";
import type { CalendarItem } from "../model/items";
import { itemAccessibleLabel, itemTimeRange, timeText, untitled } from "../model/labels";
import { reminderSourceOf } from "../model/items";
import { paintClass, type ItemPaint } from "./itemPaint";
import "./ItemBox.css";

export interface ItemBoxProps {
  item: CalendarItem;
  /** Pixels. */
  top: number;
  height: number;
  /** Percent of the day column. */
  left: number;
  width: number;
  z: number;
  compact: boolean;
  tall: boolean;
  /** Too narrow for the completion button. */
  narrow: boolean;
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

/** Drawn again only when its own props change, so a drag re-renders only the dragged item. */
export const ItemBox = memo(function ItemBox(p: ItemBoxProps) {
  const { item } = p;
  const isTask = item.kind === "block" && item.task !== undefined;
  const title = item.kind === "block" ? item.title.trim() || "Untitled" : untitled(item.title);
  const times = itemTimeRange(p.fromPrev, p.toNext, item.start, item.end, p.dragging);
  const reminders = reminderSourceOf(item);
  const style = {
    top: p.top,
    height: p.height,
    left: `${p.left * 100}%`,
    width: `calc(${p.width * 100}% - 4px)`,
    zIndex: p.dragging ? 40 : p.z,
  } as CSSProperties;
  return (
    <div
      role="button"
      tabIndex={0}
      data-item={item.key}
      aria-label={itemAccessibleLabel(item, { projectName: p.projectName })}
      aria-keyshortcuts={p.locked ? "Enter" : "Enter Delete ArrowUp ArrowDown Shift+ArrowUp Shift+ArrowDown"}
      className={cx(
        "cal-item",
        p.compact && "is-compact",
        p.tall && "is-tall",
        item.done && "is-done",
        p.dragging && "is-dragging",
        p.left > 0 && "is-shifted",
        p.locked && "is-locked",
        isTask && !p.narrow && "has-check",
        `cal-item--${item.kind}`,
        paintClass(p.paint),
      )}
      style={style}
      onPointerDown={(e) => {
        // The bottom edge resizes; it is a zone of the box rather than an element of its own.
        const r = e.currentTarget.getBoundingClientRect();
        const edge = !p.locked && e.clientY >= r.bottom - (p.compact ? 4 : 6);
        p.onPointerDown(e, item, edge);
      }}
      onKeyDown={(e) => p.onKeyDown(e, item)}
    >
      {isTask && !p.narrow && (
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
        {p.compact && <span className="cal-item__inline-time"> {timeText(item.start)}</span>}
      </span>
      {!p.compact && (
        <span className="cal-item__time">
          {times}
          {p.projectName && ` · ${p.projectName}`}
          {reminders && reminders.length > 0 && <Icon name="bell" size={10} className="cal-item__bell" />}
        </span>
      )}
    </div>
  );
});
