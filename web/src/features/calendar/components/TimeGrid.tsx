// The day or week time grid: day headers, the all-day row, the hours and a
// column per day with its items. Dragging across empty time makes a new
// event, dragging an item moves it, dragging its bottom edge resizes it.
import {
  useCallback,
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type KeyboardEvent,
  type PointerEvent,
  type Ref,
} from "react";
import { addDays } from "../../../lib/dates/calendar";
import { formatTime } from "../../../lib/dates/format";
import { weekdayName } from "../../../lib/dates/labels";
import { trackPointer, type Gesture } from "../../../lib/drag/trackPointer";
import { cx } from "../../../ui/cx";
import { Skeleton } from "../../../ui/Skeleton";
import type { Project, Task } from "../../tasks";
import { localInstantAt, localMidnight, localMinute } from "../model/dayTime";
import {
  MAX_BLOCK_MINUTES,
  MINUTE_MS,
  QUARTER,
  clickDraft,
  createAnchor,
  createSpan,
  latestStart,
  moveSpan,
  pastMidnightEnd,
  resizeEnd,
} from "../model/gridMath";
import { dayLayout, type CalendarItem, type DaySpan } from "../model/items";
import { allDayLanes, columnBox, itemBox, overlapColumns } from "../model/layout";
import { minuteText, timeText, untitled } from "../model/labels";
import { DraftInput } from "./DraftInput";
import type { Draft, GridLocator, GridSpot, PanelDrag } from "./gridTypes";
import { ItemBox } from "./ItemBox";
import { useStableCallback } from "./pageHooks";
import { paintStyle, type ItemPaint } from "./itemPaint";
import "./TimeGrid.css";

const LANE_PX = 24;
const EDGE_PX = 32;
const EDGE_STEP = 14;
const COARSE_DWELL_MS = 400;
const OVERFLOW_MS = 250;
const BOTTOM_ZONE = 6;

export interface TimeGridProps {
  days: readonly string[];
  today: string;
  now: number;
  hourPx: number;
  items: readonly CalendarItem[];
  noTime: ReadonlyMap<string, readonly Task[]>;
  week: boolean;
  coarse: boolean;
  /** Google events are loading for the first time: placeholders in each day. */
  loading: boolean;
  draft: Draft | null;
  panelDrag: PanelDrag | null;
  /** Minutes of a block dropped from the panel. */
  dropMinutes: number;
  /** Raised to scroll to the current time again (a new phone mode). */
  scrollKey: string;
  locker: Ref<GridLocator | null>;
  lockOf: (item: CalendarItem) => string | null;
  paintOf: (item: CalendarItem) => ItemPaint;
  projectOf: (item: CalendarItem) => Project | undefined;
  onDraft: (draft: Draft | null) => void;
  onCreate: (draft: Draft, title: string) => void;
  onCommit: (item: CalendarItem, start: number, end: number, undoable: boolean) => void;
  onOpen: (item: CalendarItem, anchor: DOMRect | null) => void;
  onDelete: (item: CalendarItem, anchor: DOMRect | null) => void;
  onToggleDone: (item: CalendarItem) => void;
  onAnnounce: (text: string) => void;
  onOpenDay: (date: string) => void;
  onNoTime: () => void;
  onSwipe: (direction: 1 | -1) => void;
}

type DragView = { kind: "create"; day: string; start: number; end: number } | { kind: "item"; key: string; start: number; end: number };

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

export function TimeGrid(p: TimeGridProps) {
  const scroll = useRef<HTMLDivElement>(null);
  const head = useRef<HTMLDivElement>(null);
  const columns = useRef<HTMLDivElement>(null);
  const allDayRow = useRef<HTMLDivElement>(null);
  const [drag, setDrag] = useState<DragView | null>(null);
  const gesture = useRef<Gesture | null>(null);
  const itemDrag = useRef<ItemDrag | null>(null);
  const latest = useRef(p);
  useLayoutEffect(() => {
    latest.current = p;
  });
  const n = p.days.length;
  const H = p.hourPx;
  const [columnsPx, setColumnsPx] = useState(0);
  useEffect(() => {
    const el = columns.current;
    if (!el || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setColumnsPx(el.clientWidth));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);
  // The completion button hides in boxes narrower than 4.5 rem (a rem is a third of an hour's height).
  const narrowBelow = ((4.5 * H) / 3) / Math.max(1, columnsPx / n);

  // ---- Where the pointer is ------------------------------------------------

  const locate = useCallback((x: number, y: number): GridSpot | null => {
    const days = latest.current.days;
    const row = allDayRow.current?.getBoundingClientRect();
    const cols = columns.current?.getBoundingClientRect();
    if (!cols) return null;
    if (x < cols.left || x > cols.right) return null;
    const index = Math.min(days.length - 1, Math.max(0, Math.floor(((x - cols.left) / cols.width) * days.length)));
    const day = days[index]!;
    if (row && y >= row.top && y <= row.bottom) return { zone: "allday", day };
    const area = scroll.current?.getBoundingClientRect();
    const headBottom = head.current?.getBoundingClientRect().bottom ?? cols.top;
    if (area && (y < headBottom || y > area.bottom)) return null;
    const minute = Math.min(1440, Math.max(0, ((y - cols.top) / latest.current.hourPx) * 60));
    return { zone: "grid", day, minute };
  }, []);

  useImperativeHandle(p.locker, () => ({ locate }), [locate]);

  const instantAt = (day: string, minute: number): number => localInstantAt(day, Math.floor(minute)) + (minute % 1) * MINUTE_MS;

  // ---- Scrolling -------------------------------------------------------------

  useLayoutEffect(() => {
    const el = scroll.current;
    if (!el) return;
    const minute = Math.min(20 * 60, localMinute(Date.now()));
    el.scrollTop = Math.max(0, ((minute - 90) / 60) * latest.current.hourPx);
  }, [p.scrollKey]);

  const draftKey = p.draft ? `${p.draft.date}:${p.draft.start}` : "";
  useEffect(() => {
    const d = latest.current.draft;
    const el = scroll.current;
    if (!d || d.start === null || !el) return;
    const top = (d.start / 60) * latest.current.hourPx;
    const headHeight = head.current?.offsetHeight ?? 0;
    const visibleTop = el.scrollTop;
    const visibleBottom = el.scrollTop + el.clientHeight - headHeight;
    if (top < visibleTop || top > visibleBottom - 24) el.scrollTop = Math.max(0, top - 120);
  }, [draftKey]);

  const edgeScroll = (y: number, d: { edgeSince: number | null }): void =>
    scrollAtEdge(scroll.current, head.current, y, d, latest.current.coarse);

  // ---- Moving and resizing items ---------------------------------------------

  const applyItemPointer = useCallback((x: number, y: number): void => {
    const d = itemDrag.current;
    if (!d) return;
    d.last = { x, y };
    const spot = locate(x, y);
    if (!spot || spot.zone !== "grid") return;
    const { item } = d;
    const pointer = instantAt(spot.day, spot.minute);
    const days = latest.current.days;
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
  }, [locate]);

  const stopOverflow = (d: ItemDrag): void => {
    if (d.overflowTimer !== null) clearInterval(d.overflowTimer);
    d.overflowTimer = null;
  };

  /** Holding the pointer at the grid's very bottom, with nothing left to scroll, adds a quarter hour every 250 ms. */
  const watchOverflow = (d: ItemDrag, y: number): void => {
    const el = scroll.current;
    const cols = columns.current?.getBoundingClientRect();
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
    gesture.current = null;
    if (!d) return;
    stopOverflow(d);
    setDrag(null);
    if (!commit || !e) return;
    const spot = locate(e.clientX, e.clientY);
    if (!spot || spot.zone !== "grid") return;
    latest.current.onCommit(d.item, d.start, d.end, true);
  };

  const onItemPointerDown = useStableCallback((e: PointerEvent<HTMLElement>, item: CalendarItem, edge: boolean): void => {
    if (gesture.current) return;
    const element = e.currentTarget.closest<HTMLElement>(".cal-item, .cal-allday-item");
    const open = (): void => latest.current.onOpen(item, element?.getBoundingClientRect() ?? null);
    const locked = item.allDay || latest.current.lockOf(item) !== null;
    if (locked) {
      gesture.current = trackPointer(e, { mouseDrag: false, onClick: () => ((gesture.current = null), open()) });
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
    gesture.current = trackPointer(e, {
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
        gesture.current = null;
        open();
      },
    });
    if (!gesture.current) itemDrag.current = null;
  });

  const onItemKeyDown = useStableCallback((e: KeyboardEvent<HTMLElement>, item: CalendarItem): void => {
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
  const onToggleDone = useStableCallback((item: CalendarItem) => latest.current.onToggleDone(item));

  // ---- Making new events -----------------------------------------------------

  const onColumnsPointerDown = (e: PointerEvent<HTMLDivElement>): void => {
    if (gesture.current) return;
    const target = e.target as Element;
    if (target.closest(".cal-item, .cal-draft")) return;
    if (e.pointerType === "mouse") {
      const near = [-5, 5].some((dy) => document.elementFromPoint(e.clientX, e.clientY + dy)?.closest(".cal-item"));
      if (near) return;
    }
    const spot = locate(e.clientX, e.clientY);
    if (!spot || spot.zone !== "grid") return;
    const anchor = createAnchor(spot.minute);
    const down = { day: spot.day, minute: spot.minute };
    const state = { edgeSince: null as number | null, span: [anchor, anchor + QUARTER] as [number, number] };
    gesture.current = trackPointer(e, {
      touchDrag: true,
      onDragStart: () => setDrag({ kind: "create", day: down.day, start: state.span[0], end: state.span[1] }),
      onDragMove: (ev) => {
        edgeScroll(ev.clientY, state);
        const cols = columns.current?.getBoundingClientRect();
        if (!cols) return;
        const minute = ((ev.clientY - cols.top) / latest.current.hourPx) * 60;
        state.span = createSpan(anchor, minute);
        setDrag({ kind: "create", day: down.day, start: state.span[0], end: state.span[1] });
      },
      onDragEnd: (ev) => {
        gesture.current = null;
        setDrag(null);
        if (ev) latest.current.onDraft({ date: down.day, start: state.span[0], end: state.span[1] });
      },
      onClick: () => {
        gesture.current = null;
        const [start, end] = clickDraft(down.minute);
        latest.current.onDraft({ date: down.day, start, end });
      },
      onSwipe: (dx) => {
        gesture.current = null;
        latest.current.onSwipe(dx < 0 ? 1 : -1);
      },
    });
  };

  useEffect(
    () => () => {
      gesture.current?.cancel();
      const d = itemDrag.current;
      if (d) stopOverflow(d);
    },
    [],
  );

  // ---- Drawing ---------------------------------------------------------------

  const draggedKey = drag?.kind === "item" ? drag.key : null;
  const dragged = draggedKey ? p.items.find((i) => i.key === draggedKey) : undefined;
  const shownItems = useMemo(() => p.items.filter((i) => i.key !== draggedKey), [p.items, draggedKey]);
  const lanes = useMemo(() => allDayLanes(p.items, p.days), [p.items, p.days]);
  const perDay = useMemo(
    () =>
      p.days.map((date) => {
        const spans = dayLayout(shownItems, date);
        const places = overlapColumns(spans.map((s) => ({ key: s.item.key, start: s.top, end: s.bottom })));
        return { date, spans, places };
      }),
    [p.days, shownItems],
  );
  const previewSpans = (date: string): DaySpan[] =>
    dragged && drag?.kind === "item" ? dayLayout([{ ...dragged, start: drag.start, end: drag.end }], date) : [];

  const nowMinute = localMinute(p.now);
  const hours = Array.from({ length: 24 }, (_, h) => h);

  const { lockOf, paintOf, projectOf } = p;
  const renderSpan = useCallback(
    (span: DaySpan, box: { left: number; width: number; z: number }, dragging: boolean) => {
      const { item } = span;
      const geometry = itemBox(span.top, span.bottom, H);
      const project = projectOf(item);
      return (
        <ItemBox
          key={item.key}
          item={dragging ? { ...item, start: span.item.start, end: span.item.end } : item}
          top={geometry.top}
          height={geometry.height}
          left={box.left}
          width={box.width}
          z={box.z}
          compact={geometry.compact}
          narrow={columnsPx > 0 && box.width < narrowBelow}
          tall={geometry.tall}
          fromPrev={span.fromPrev}
          toNext={span.toNext}
          dragging={dragging}
          locked={lockOf(item) !== null}
          paint={paintOf(item)}
          projectName={project?.name ?? null}
          onPointerDown={onItemPointerDown}
          onKeyDown={onItemKeyDown}
          onToggleDone={onToggleDone}
        />
      );
    },
    [H, columnsPx, narrowBelow, lockOf, paintOf, projectOf, onItemPointerDown, onItemKeyDown, onToggleDone],
  );
  // The items at rest, made once per layout: a pointer move while dragging,
  // the ticking clock or a draft redraws the grid without visiting each of them.
  const restingItems = useMemo(
    () => perDay.map(({ spans, places }) => spans.map((span) => renderSpan(span, columnBox(places.get(span.item.key)!), false))),
    [perDay, renderSpan],
  );

  const onAllDayPointerDown = (e: PointerEvent<HTMLDivElement>, date: string): void => {
    if ((e.target as Element).closest(".cal-allday-item, .cal-notime, .cal-draft")) return;
    if (e.pointerType === "mouse" && e.button !== 0) return;
    latest.current.onDraft({ date, start: null, end: 0 });
  };

  const panelDrag = p.panelDrag;
  const headerRows = lanes.lanes + 1;

  return (
    <div ref={scroll} className="cal-scroll" style={{ "--hour-px": `${H}px`, "--days": n } as CSSProperties}>
      <div ref={head} className="cal-head">
        <div className="cal-head__days">
          <div className="cal-gutter" aria-hidden="true" />
          {p.days.map((date) => {
            const isToday = date === p.today;
            const label = (
              <>
                <span className="cal-head__weekday">{weekdayName(date, "short")}</span>
                <span className={cx("cal-head__date", isToday && "is-today")}>{Number(date.slice(8, 10))}</span>
              </>
            );
            return (
              <div key={date} className="cal-head__day" aria-current={isToday ? "date" : undefined}>
                {p.week ? (
                  <button type="button" className="cal-head__button" title="Open this day" onClick={() => p.onOpenDay(date)}>
                    {label}
                  </button>
                ) : (
                  <span className="cal-head__button">{label}</span>
                )}
              </div>
            );
          })}
        </div>
        <div className="cal-allday" style={{ height: headerRows * LANE_PX + 4 }}>
          <div className="cal-gutter cal-allday__label">all day</div>
          <div ref={allDayRow} className="cal-allday__days">
            {p.days.map((date, i) => {
              const tasks = p.noTime.get(date) ?? [];
              const dropping = panelDrag?.day === date && panelDrag.start === null;
              return (
                <div
                  key={date}
                  className={cx("cal-allday__day", dropping && "is-drop")}
                  style={{ left: `${(i / n) * 100}%`, width: `${100 / n}%` }}
                  onPointerDown={(e) => onAllDayPointerDown(e, date)}
                >
                  {tasks.length > 0 && (
                    <button
                      type="button"
                      className="cal-notime"
                      style={{ top: lanes.lanes * LANE_PX + 2 }}
                      title={tasks.map((t) => t.title.trim() || "Untitled").join("\n")}
                      onClick={p.onNoTime}
                    >
                      {tasks.length} {tasks.length === 1 ? "task" : "tasks"}, no time
                    </button>
                  )}
                  {p.draft && p.draft.start === null && p.draft.date === date && (
                    <div className="cal-draft cal-draft--allday" style={{ top: lanes.lanes * LANE_PX + 2 }}>
                      <DraftInput onDone={(title) => (title ? p.onCreate(p.draft!, title) : p.onDraft(null))} onCancel={() => p.onDraft(null)} />
                    </div>
                  )}
                </div>
              );
            })}
            {lanes.places.map((place) => {
              const item = place.item;
              const paint = p.paintOf(item);
              return (
                <div
                  key={item.key}
                  role="button"
                  tabIndex={0}
                  data-item={item.key}
                  className={cx("cal-allday-item", item.done && "is-done")}
                  dir="auto"
                  aria-label={`${untitled(item.title)}, all day`}
                  aria-keyshortcuts="Enter"
                  style={{
                    ...paintStyle(paint),
                    top: place.lane * LANE_PX + 2,
                    left: `calc(${(place.first / n) * 100}% + 2px)`,
                    width: `calc(${((place.last - place.first + 1) / n) * 100}% - 4px)`,
                  }}
                  onPointerDown={(e) => onItemPointerDown(e, item, false)}
                  onKeyDown={(e) => {
                    if (e.key === "Enter" || e.key === " ") {
                      e.preventDefault();
                      p.onOpen(item, e.currentTarget.getBoundingClientRect());
                    } else if (e.key === "Delete" || e.key === "Backspace") {
                      e.preventDefault();
                      p.onDelete(item, e.currentTarget.getBoundingClientRect());
                    }
                  }}
                >
                  {untitled(item.title)}
                </div>
              );
            })}
          </div>
        </div>
      </div>
      <div className="cal-body" style={{ height: 24 * H }}>
        <div className="cal-gutter cal-hours" aria-hidden="true">
          {hours.map((h) => (
            <span key={h} className="cal-hours__label" style={{ top: h * H }}>
              {h === 0 ? "" : formatTime(h, 0, true)}
            </span>
          ))}
        </div>
        <div ref={columns} className="cal-columns" onPointerDown={onColumnsPointerDown}>
          {hours.map((h) => (
            <div key={h} className="cal-hourline" style={{ top: h * H }} aria-hidden="true" />
          ))}
          {perDay.map(({ date }, i) => (
            <div key={date} className={cx("cal-day", date === p.today && "is-today")} style={{ left: `${(i / n) * 100}%`, width: `${100 / n}%` }} data-day={date}>
              {p.loading && (
                <>
                  <Skeleton className="cal-skeleton" style={{ top: 9 * H + 2, height: H - 4 }} />
                  <Skeleton className="cal-skeleton" style={{ top: 13 * H + 2, height: 1.5 * H - 4 }} />
                </>
              )}
              {restingItems[i]}
              {previewSpans(date).map((span) => renderSpan(span, { left: 0, width: 1, z: 40 }, true))}
              {drag?.kind === "create" && drag.day === date && (
                <div className="cal-draft cal-draft--preview" style={{ top: (drag.start / 60) * H, height: ((drag.end - drag.start) / 60) * H }}>
                  {minuteText(drag.start)} – {minuteText(drag.end)}
                </div>
              )}
              {p.draft && p.draft.start !== null && p.draft.date === date && (
                <div className="cal-draft" style={{ top: (p.draft.start / 60) * H, height: Math.max(24, ((p.draft.end - p.draft.start) / 60) * H) }}>
                  <DraftInput onDone={(title) => (title ? p.onCreate(p.draft!, title) : p.onDraft(null))} onCancel={() => p.onDraft(null)} />
                </div>
              )}
              {panelDrag && panelDrag.day === date && panelDrag.start !== null && (
                <div className="cal-drop-preview" dir="auto" style={{ top: (panelDrag.start / 60) * H, height: (p.dropMinutes / 60) * H }}>
                  {panelDrag.task.title.trim() || "Untitled"}
                </div>
              )}
              {date === p.today && (
                <div className="cal-now" style={{ top: (nowMinute / 60) * H }} aria-hidden="true" />
              )}
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}

/** Scrolls near the top or bottom edge while dragging; on a coarse pointer only after a short stay. */
function scrollAtEdge(el: HTMLElement | null, head: HTMLElement | null, y: number, d: { edgeSince: number | null }, coarse: boolean): void {
  if (!el) return;
  const area = el.getBoundingClientRect();
  const top = head?.getBoundingClientRect().bottom ?? area.top;
  const direction = y < top + EDGE_PX && y >= top - EDGE_PX ? -1 : y > area.bottom - EDGE_PX ? 1 : 0;
  if (direction === 0) {
    d.edgeSince = null;
    return;
  }
  const now = performance.now();
  d.edgeSince ??= now;
  if (coarse && now - d.edgeSince < COARSE_DWELL_MS) return;
  el.scrollTop += direction * EDGE_STEP;
}
