// The grid's head: a header per day (a button to the day in a week), and the
// all-day row with its items in lanes, each day's tasks without a time and
// an all-day draft.
import type { PointerEvent, Ref } from "react";
import { cx } from "../../../ui/cx";
import type { Task } from "../../tasks";
import type { CalendarItem } from "../model/items";
import { shortWeekday, untitled } from "../model/labels";
import type { allDayLanes } from "../model/layout";
import { DraftInput } from "./DraftInput";
import type { Draft, PanelDrag } from "./gridTypes";
import { paintStyle, type ItemPaint } from "./itemPaint";

export const LANE_PX = 24;

export interface TimeGridHeadProps {
  days: readonly string[];
  today: string;
  week: boolean;
  noTime: ReadonlyMap<string, readonly Task[]>;
  draft: Draft | null;
  panelDrag: PanelDrag | null;
  lanes: ReturnType<typeof allDayLanes>;
  headRef: Ref<HTMLDivElement>;
  allDayRef: Ref<HTMLDivElement>;
  paintOf: (item: CalendarItem) => ItemPaint;
  onOpenDay: (date: string) => void;
  onNoTime: () => void;
  onDraft: (draft: Draft | null) => void;
  onCreate: (draft: Draft, title: string) => void;
  onOpen: (item: CalendarItem, anchor: DOMRect | null) => void;
  onDelete: (item: CalendarItem, anchor: DOMRect | null) => void;
  onItemPointerDown: (e: PointerEvent<HTMLElement>, item: CalendarItem, edge: boolean) => void;
}

export function TimeGridHead({ headRef, allDayRef, ...p }: TimeGridHeadProps) {
  const n = p.days.length;
  const { lanes, panelDrag } = p;
  const headerRows = lanes.lanes + 1;
  const onAllDayPointerDown = (e: PointerEvent<HTMLDivElement>, date: string): void => {
    if ((e.target as Element).closest(".cal-allday-item, .cal-notime, .cal-draft")) return;
    if (e.pointerType === "mouse" && e.button !== 0) return;
    p.onDraft({ date, start: null, end: 0 });
  };
  return (
    <div ref={headRef} className="cal-head">
      <div className="cal-head__days">
        <div className="cal-gutter" aria-hidden="true" />
        {p.days.map((date) => {
          const isToday = date === p.today;
          const label = (
            <>
              <span className="cal-head__weekday">{shortWeekday(date)}</span>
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
        <div ref={allDayRef} className="cal-allday__days">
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
                onPointerDown={(e) => p.onItemPointerDown(e, item, false)}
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
  );
}
