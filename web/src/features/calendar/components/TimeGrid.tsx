// The day or week time grid: the head (day headers and the all-day row), the
// hours and a column per day with its items. Dragging across empty time
// makes a new event; moving and resizing items is useItemGestures'.
import { useCallback, useDeferredValue, useEffect, useImperativeHandle, useLayoutEffect, useMemo, useRef, useState, type CSSProperties, type PointerEvent, type ReactNode, type Ref } from "react";
import { formatTime } from "../../../lib/dates/format";
import { trackPointer, type Gesture } from "../../../lib/drag/trackPointer";
import { cx } from "../../../ui/cx";
import { Skeleton } from "../../../ui/Skeleton";
import type { Project, Task } from "../../tasks";
import { localMinute } from "../model/dayTime";
import { QUARTER, clickDraft, createAnchor, createSpan, minutesInView, spanInView } from "../model/gridMath";
import { dayLayout, type CalendarItem, type DaySpan } from "../model/items";
import { allDayLanes, boxInset, columnBox, itemBox } from "../model/layout";
import { DayPlacesCache } from "../model/dayPlaces";
import { minuteText } from "../model/labels";
import { DraftInput } from "./DraftInput";
import { scrollAtEdge } from "./edgeScroll";
import type { Draft, DragView, GridLocator, GridSpot, PanelDrag } from "./gridTypes";
import { hasTextRoom, ItemBox, onResizeEdge } from "./ItemBox";
import { KeptRanges, type KeptRange } from "./keptRanges";
import type { ItemPaint } from "./itemPaint";
import { TimeGridHead } from "./TimeGridHead";
import { useItemGestures } from "./useItemGestures";
import "./TimeGrid.css";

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

export function TimeGrid(p: TimeGridProps) {
  const scroll = useRef<HTMLDivElement>(null);
  const head = useRef<HTMLDivElement>(null);
  const columns = useRef<HTMLDivElement>(null);
  const allDayRow = useRef<HTMLDivElement>(null);
  const [drag, setDrag] = useState<DragView | null>(null);
  const gesture = useRef<Gesture | null>(null);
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

  // The hours scrolled into view, in whole hours with a margin: the first
  // frame of new days draws only the boxes there (see restingItems).
  const [view, setView] = useState<[number, number] | null>(null);
  useEffect(() => {
    const el = scroll.current;
    if (!el) return;
    let frame = 0;
    const read = (): void => {
      frame = 0;
      const next = minutesInView(el.scrollTop, el.clientHeight - (head.current?.offsetHeight ?? 0), latest.current.hourPx);
      setView((prev) => (prev && next && prev[0] === next[0] && prev[1] === next[1] ? prev : next));
    };
    const onScroll = (): void => {
      if (frame === 0) frame = requestAnimationFrame(read);
    };
    read();
    el.addEventListener("scroll", onScroll, { passive: true });
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(onScroll);
    observer?.observe(el);
    return () => {
      el.removeEventListener("scroll", onScroll);
      observer?.disconnect();
      if (frame !== 0) cancelAnimationFrame(frame);
    };
  }, [H]);

  const edgeScroll = (y: number, d: { edgeSince: number | null }): void =>
    scrollAtEdge(scroll.current, head.current, y, d, latest.current.coarse);

  // ---- Moving and resizing items ---------------------------------------------

  const { onItemPointerDown, onItemKeyDown, onToggleDone } = useItemGestures({ latest, gesture, scroll, columns, locate, edgeScroll, setDrag });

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

  useEffect(() => () => gesture.current?.cancel(), []);

  // The mouse over a box's resize zone gives that one box the resize cursor.
  const edgeBox = useRef<HTMLElement | null>(null);
  const markEdge = (box: HTMLElement | null): void => {
    if (edgeBox.current === box) return;
    edgeBox.current?.removeAttribute("data-edge");
    box?.setAttribute("data-edge", "");
    edgeBox.current = box;
  };
  const onColumnsPointerMove = (e: PointerEvent<HTMLDivElement>): void => {
    if (e.pointerType !== "mouse" || e.buttons !== 0) return;
    const box = (e.target as Element).closest<HTMLElement>(".cal-item:not(.is-locked)");
    markEdge(box && onResizeEdge(box.getBoundingClientRect().bottom, e.clientY, box.classList.contains("is-compact")) ? box : null);
  };

  // ---- Drawing ---------------------------------------------------------------

  const draggedKey = drag?.kind === "item" ? drag.key : null;
  const dragged = draggedKey ? p.items.find((i) => i.key === draggedKey) : undefined;
  const shownItems = useMemo(() => p.items.filter((i) => i.key !== draggedKey), [p.items, draggedKey]);
  const lanes = useMemo(() => allDayLanes(p.items, p.days), [p.items, p.days]);
  const [dayPlaces] = useState(() => new DayPlacesCache());
  const perDay = useMemo(() => dayPlaces.days(shownItems, p.days), [dayPlaces, p.days, shownItems]);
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
          inset={boxInset(geometry, box, 24 * H)}
          shifted={box.left > 0}
          z={box.z}
          compact={geometry.compact}
          narrow={columnsPx > 0 && box.width < narrowBelow}
          textless={columnsPx > 0 && !hasTextRoom((box.width * columnsPx) / n)}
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
    [H, columnsPx, n, narrowBelow, lockOf, paintOf, projectOf, onItemPointerDown, onItemKeyDown, onToggleDone],
  );
  // New days (another week) are drawn in two renders: first the boxes in
  // view, so their frame is not held up by thousands of boxes scrolled out of
  // sight, then, as a deferred render, all of them. Other changes draw all
  // boxes at once, as the boxes already drawn stay.
  const settledDays = useDeferredValue(p.days);
  const rangeKey = p.days.join(" ");
  // Days shown lately stay in the page, hidden, with the boxes they had: going
  // back to them patches what changed instead of building every box again.
  const [kept] = useState(() => new KeptRanges<ReactNode[]>());
  const firstView = settledDays !== p.days && !kept.has(rangeKey) ? view : null;
  // The items at rest, made once per layout: a pointer move while dragging,
  // the ticking clock or a draft redraws the grid without visiting each of them.
  const restingItems = useMemo(
    () =>
      perDay.map(({ spans, places }) =>
        spans
          .filter((span) => spanInView(span.top, span.bottom, firstView))
          .map((span) => renderSpan(span, columnBox(places.get(span.item.key)!), false)),
      ),
    [perDay, renderSpan, firstView],
  );

  const panelDrag = p.panelDrag;

  const plan = kept.plan(rangeKey);
  useLayoutEffect(() => {
    kept.shown(rangeKey, plan, { days: p.days, today: p.today, content: restingItems });
    // A box of days now hidden keeps no focus: keys pressed would move an item out of sight.
    const active = document.activeElement;
    if (active instanceof HTMLElement && active.closest(".cal-range.is-kept")) active.blur();
  });
  const keptElement = (key: string, range: KeptRange<ReactNode[]>): ReactNode =>
    (range.element ??= (
      <div key={key} className="cal-range is-kept" aria-hidden="true">
        {range.days.map((date, i) => (
          <div key={date} className={cx("cal-day", date === range.today && "is-today")} style={{ left: `${(i / range.days.length) * 100}%`, width: `${100 / range.days.length}%` }}>
            {/* In the place of the shown column's placeholders, so the boxes keep theirs. */}
            {null}
            {range.content[i]}
          </div>
        ))}
      </div>
    ));

  const shownRange = (
    <div key={rangeKey} className="cal-range">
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
  );
  const rangeElements = [...plan.hidden.map(([key, range]) => ({ slot: range.slot, element: keptElement(key, range) })), { slot: plan.slot, element: shownRange }]
    .sort((a, b) => a.slot - b.slot)
    .map((r) => r.element);

  return (
    <div ref={scroll} className="cal-scroll" style={{ "--hour-px": `${H}px`, "--days": n } as CSSProperties}>
      <TimeGridHead
        days={p.days}
        today={p.today}
        week={p.week}
        noTime={p.noTime}
        draft={p.draft}
        panelDrag={panelDrag}
        lanes={lanes}
        headRef={head}
        allDayRef={allDayRow}
        paintOf={p.paintOf}
        onOpenDay={p.onOpenDay}
        onNoTime={p.onNoTime}
        onDraft={p.onDraft}
        onCreate={p.onCreate}
        onOpen={p.onOpen}
        onDelete={p.onDelete}
        onItemPointerDown={onItemPointerDown}
      />
      <div className="cal-body" style={{ height: 24 * H }}>
        <div className="cal-gutter cal-hours" aria-hidden="true">
          {hours.map((h) => (
            <span key={h} className="cal-hours__label" style={{ top: h * H }}>
              {h === 0 ? "" : formatTime(h, 0, true)}
            </span>
          ))}
        </div>
        <div ref={columns} className="cal-columns" onPointerDown={onColumnsPointerDown} onPointerMove={onColumnsPointerMove} onPointerLeave={() => markEdge(null)}>
          {hours.map((h) => (
            <div key={h} className="cal-hourline" style={{ top: h * H }} aria-hidden="true" />
          ))}
          {rangeElements}
        </div>
      </div>
    </div>
  );
}
