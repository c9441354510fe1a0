// Moving and resizing the grid's items: dragging an item moves it, dragging
// its bottom edge resizes it (past midnight, and further while held at the
// grid's end), a click opens it; the arrow keys move or stretch it by a
// quarter hour.
import { useEffect, useRef, type KeyboardEvent, type PointerEvent, type RefObject } from "react";
import { addDays } from "../../../lib/dates/calendar";
import { trackPointer, type Gesture } from "../../../lib/drag/trackPointer";
import { localInstantAt, localMidnight } from "../model/dayTime";
import { MAX_BLOCK_MINUTES, MINUTE_MS, QUARTER, latestStart, moveSpan, pastMidnightEnd, resizeEnd } from "../model/gridMath";
import type { CalendarItem } from "../model/items";
import { timeText, untitled } from "../model/labels";
import type { DragView, GridSpot } from "./gridTypes";
import { useStableCallback } from "./pageHooks";

const OVERFLOW_MS = 250;
const BOTTOM_ZONE = 6;

/** The instant of a fractional minute of a local day. */
export const instantAt = (day: string, minute: number): number => localInstantAt(day, Math.floor(minute)) + (minute % 1) * MINUTE_MS;

interface ItemDrag {
  item: CalendarItem;
  resize: boolean;
  grab: number;
  grabDay: string | null;
  grabMinute: number;
  start: number;
  end: number;
  overflow: number;
  overflowTimer: ReturnType<typeof setInterval> | null;
  last: { x: number; y: number } | null;
  edgeSince: number | null;
}

/** What the item gestures read of the grid's props, as they are now. */
export interface ItemGestureProps {
  days: readonly string[];
  lockOf: (item: CalendarItem) => string | null;
  onCommit: (item: CalendarItem, start: number, end: number, undoable: boolean) => void;
  onOpen: (item: CalendarItem, anchor: DOMRect | null) => void;
  onDelete: (item: CalendarItem, anchor: DOMRect | null) => void;
  onToggleDone: (item: CalendarItem) => void;
  onAnnounce: (text: string) => void;
}

export interface ItemGestureGrid {
  /** The grid's latest props. */
  latest: RefObject<ItemGestureProps>;
  /** The one gesture under way on the grid, if any. */
  gesture: RefObject<Gesture | null>;
  scroll: RefObject<HTMLDivElement | null>;
  columns: RefObject<HTMLDivElement | null>;
  locate: (x: number, y: number) => GridSpot | null;
  edgeScroll: (y: number, d: { edgeSince: number | null }) => void;
  setDrag: (view: DragView | null) => void;
}

export function useItemGestures({ latest: latestRef, gesture: gestureRef, scroll: scrollRef, columns: columnsRef, locate, edgeScroll, setDrag }: ItemGestureGrid) {
  const itemDrag = useRef<ItemDrag | null>(null);

  const applyItemPointer = (x: number, y: number): void => {
    const d = itemDrag.current;
    if (!d) return;
    d.last = { x, y };
    const spot = locate(x, y);
    if (!spot || spot.zone !== "grid") return;
    const { item } = d;
    const pointer = instantAt(spot.day, spot.minute);
    const days = latestRef.current.days;
    const maxMinutes = item.kind === "block" ? MAX_BLOCK_MINUTES : Infinity;
    if (!d.resize) {
      [d.start, d.end] = moveSpan(pointer, d.grab, item.end - item.start, latestStart(days[days.length - 1]!));
    } else {
      d.start = item.start;
      const firstDay = item.startDate;
      const runsOver = item.end > localMidnight(addDays(firstDay, 1));
      if (spot.day === firstDay && runsOver) {
        d.end = pastMidnightEnd({
          start: item.start,
          end: item.end,
          pointer,
          pointerMinute: spot.minute,
          grabMinute: d.grabDay === firstDay ? d.grabMinute : 1440,
          overflow: d.overflow,
          maxMinutes,
        });
      } else {
        d.end = resizeEnd(item.start, pointer, maxMinutes);
      }
    }
    setDrag({ kind: "item", key: item.key, start: d.start, end: d.end });
  };

  const stopOverflow = (d: ItemDrag): void => {
    if (d.overflowTimer !== null) clearInterval(d.overflowTimer);
    d.overflowTimer = null;
  };

  /** Holding the pointer at the grid's very bottom, with nothing left to scroll, adds a quarter hour every 250 ms. */
  const watchOverflow = (d: ItemDrag, y: number): void => {
    const el = scrollRef.current;
    const cols = columnsRef.current?.getBoundingClientRect();
    const atEnd = el !== null && el.scrollTop + el.clientHeight >= el.scrollHeight - 1;
    const nearBottom = cols !== undefined && y >= cols.bottom - BOTTOM_ZONE;
    if (!d.resize || !atEnd || !nearBottom) {
      stopOverflow(d);
      d.overflow = 0;
      return;
    }
    if (d.overflowTimer !== null) return;
    d.overflowTimer = setInterval(() => {
      d.overflow = Math.min(1440, d.overflow + QUARTER);
      if (d.last) applyItemPointer(d.last.x, d.last.y);
    }, OVERFLOW_MS);
  };

  const endItemDrag = (commit: boolean, e: globalThis.PointerEvent | null): void => {
    const d = itemDrag.current;
    itemDrag.current = null;
    gestureRef.current = null;
    if (!d) return;
    stopOverflow(d);
    setDrag(null);
    if (!commit || !e) return;
    const spot = locate(e.clientX, e.clientY);
    if (!spot || spot.zone !== "grid") return;
    latestRef.current.onCommit(d.item, d.start, d.end, true);
  };

  const onItemPointerDown = useStableCallback((e: PointerEvent<HTMLElement>, item: CalendarItem, edge: boolean): void => {
    if (gestureRef.current) return;
    const element = e.currentTarget.closest<HTMLElement>(".cal-item, .cal-allday-item");
    const open = (): void => latestRef.current.onOpen(item, element?.getBoundingClientRect() ?? null);
    const locked = item.allDay || latestRef.current.lockOf(item) !== null;
    if (locked) {
      gestureRef.current = trackPointer(e, { mouseDrag: false, onClick: () => ((gestureRef.current = null), open()) });
      return;
    }
    const spot = locate(e.clientX, e.clientY);
    const pointer = spot?.zone === "grid" ? instantAt(spot.day, spot.minute) : item.start;
    itemDrag.current = {
      item,
      resize: edge,
      grab: pointer - item.start,
      grabDay: spot?.zone === "grid" ? spot.day : null,
      grabMinute: spot?.zone === "grid" ? spot.minute : 1440,
      start: item.start,
      end: item.end,
      overflow: 0,
      overflowTimer: null,
      last: null,
      edgeSince: null,
    };
    gestureRef.current = trackPointer(e, {
      touchDrag: true,
      onDragStart: (ev) => applyItemPointer(ev.clientX, ev.clientY),
      onDragMove: (ev) => {
        const d = itemDrag.current;
        if (!d) return;
        edgeScroll(ev.clientY, d);
        watchOverflow(d, ev.clientY);
        applyItemPointer(ev.clientX, ev.clientY);
      },
      onDragEnd: (ev) => endItemDrag(ev !== null, ev),
      onClick: () => {
        itemDrag.current = null;
        gestureRef.current = null;
        open();
      },
    });
    if (!gestureRef.current) itemDrag.current = null;
  });

  const onItemKeyDown = useStableCallback((e: KeyboardEvent<HTMLElement>, item: CalendarItem): void => {
    const p = latestRef.current;
    const rect = (): DOMRect => e.currentTarget.getBoundingClientRect();
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      p.onOpen(item, rect());
      return;
    }
    if (e.key === "Delete" || e.key === "Backspace") {
      e.preventDefault();
      p.onDelete(item, rect());
      return;
    }
    if ((e.key !== "ArrowUp" && e.key !== "ArrowDown") || e.altKey || e.ctrlKey || e.metaKey) return;
    if (item.allDay || p.lockOf(item) !== null) return;
    e.preventDefault();
    const step = (e.key === "ArrowUp" ? -QUARTER : QUARTER) * MINUTE_MS;
    const start = e.shiftKey ? item.start : item.start + step;
    const end = e.shiftKey ? Math.max(item.start + QUARTER * MINUTE_MS, item.end + step) : item.end + step;
    if (start === item.start && end === item.end) return;
    p.onCommit(item, start, end, false);
    p.onAnnounce(`${untitled(item.title).replace("(No title)", "Item")}: ${timeText(start)} to ${timeText(end)}`);
  });
  const onToggleDone = useStableCallback((item: CalendarItem) => latestRef.current.onToggleDone(item));

  // A resize held at the grid's end stops adding time when the grid goes.
  useEffect(
    () => () => {
      const d = itemDrag.current;
      if (d) stopOverflow(d);
    },
    [],
  );

  return { onItemPointerDown, onItemKeyDown, onToggleDone };
}
