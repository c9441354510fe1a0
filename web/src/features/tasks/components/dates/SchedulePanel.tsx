// The Schedule panel: a date typed in words, the quick dates and a month.
// Picking anything reports it; the reschedule itself is the caller's.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { weekStartOf, formatWeekdayDate } from "../../../../lib/dates/format";
import { quickDates } from "../../../../lib/dates/labels";
import { Icon } from "../../../../ui/Icon";
import { Input } from "../../../../ui/Input";
import { cx } from "../../../../ui/cx";
import { clockLabel } from "../../model/quickAdd/addBox";
import { parseTypedDate } from "../../model/quickAdd/parse";
import { MonthGrid } from "./MonthGrid";
import "./dates.css";

export interface SchedulePick {
  /** null: remove the date. */
  date: string | null;
  time?: string;
  duration?: number;
}

export interface SchedulePanelProps {
  /** The task's current date. */
  current: string | null;
  today: string;
  /** The local time as "HH:MM". */
  now: string;
  onPick: (pick: SchedulePick) => void;
  /** Offer "No date": by default only with a current date; the pick toolbar offers it for tasks with different dates. */
  offerNoDate?: boolean;
}

function dateText(date: string, today: string): string {
  return formatWeekdayDate(date, { year: date.slice(0, 4) !== today.slice(0, 4) });
}

export function SchedulePanel({ current, today, now, onPick, offerNoDate = current !== null }: SchedulePanelProps) {
  const [text, setText] = useState("");
  const field = useRef<HTMLInputElement | null>(null);
  const panel = useRef<HTMLDivElement | null>(null);
  const weekStart = weekStartOf();

  // The panel may not be laid out yet when it mounts (a popover being placed): keep trying a few frames.
  useEffect(() => {
    let tries = 0;
    let frame = 0;
    const attempt = () => {
      const input = field.current;
      if (input && input.getClientRects().length > 0) {
        input.focus({ preventScroll: true });
        if (document.activeElement === input) return;
      }
      if (++tries < 20) frame = requestAnimationFrame(attempt);
    };
    attempt();
    return () => cancelAnimationFrame(frame);
  }, []);

  const typed = text.trim() === "" ? null : parseTypedDate(text, today, now);

  const pickTyped = () => {
    if (!typed?.due) return;
    const pick: SchedulePick = { date: typed.due };
    if (typed.time) pick.time = typed.time;
    if (typed.duration) pick.duration = typed.duration;
    onPick(pick);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== "ArrowDown" && e.key !== "ArrowUp") return;
    const stops = [...(panel.current?.querySelectorAll<HTMLElement>("[data-schedule-stop]") ?? [])];
    if (stops.length === 0) return;
    e.preventDefault();
    const at = stops.indexOf(document.activeElement as HTMLElement);
    const step = e.key === "ArrowDown" ? 1 : -1;
    stops[(at + step + stops.length) % stops.length]!.focus();
  };

  return (
    <div ref={panel} className="schedule-panel" onKeyDown={onKeyDown}>
      <Input
        ref={field}
        data-schedule-stop=""
        aria-label="Type a date"
        placeholder="Type a date: fri, oct 15, in 2 weeks"
        value={text}
        onChange={(e) => setText(e.currentTarget.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            pickTyped();
          }
        }}
      />
      {typed && (
        <div className="schedule-panel__typed" aria-live="polite">
          {typed.due ? (
            <>
              <Icon name="arrow-right" size={12} /> {dateText(typed.due, today)}
              {typed.time ? ` · ${clockLabel(typed.time)}` : ""} — Enter
              {typed.rest ? ` (ignoring “${typed.rest}”)` : ""}
            </>
          ) : (
            "Not a date — try “fri”, “oct 15”"
          )}
        </div>
      )}
      <div role="group" aria-label="Quick dates" className="schedule-panel__quick">
        {quickDates(today, weekStart).map((q) => (
          <button
            key={q.label}
            type="button"
            data-schedule-stop=""
            className={cx("schedule-panel__choice", q.date === current && "is-current")}
            onClick={() => onPick({ date: q.date })}
          >
            <span className="schedule-panel__label">{q.label}</span>
            <span className="schedule-panel__hint">{q.hint}</span>
            {q.date === current && <Icon name="check" size={14} className="schedule-panel__check" />}
          </button>
        ))}
        {offerNoDate && (
          <button type="button" data-schedule-stop="" className="schedule-panel__choice" onClick={() => onPick({ date: null })}>
            <span className="schedule-panel__label">No date</span>
          </button>
        )}
      </div>
      <MonthGrid value={current} today={today} weekStart={weekStart} selected={current} onPick={(date) => onPick({ date })} />
    </div>
  );
}
