// What a card shows beyond its record: the time spent in its work blocks,
// the calendar its timed due date goes to, and its subtasks as a list that
// the progress bar opens.
import { useMemo, useState } from "react";
import type { RecordEngine } from "../../../core/data/engine";
import { deviceZone } from "../../../lib/dates/calendar";
import { cx } from "../../../ui/cx";
import { useCalendars, useCalendarSettings, type PaintedCalendar } from "../../calendar";
import { Icon } from "../../../ui/Icon";
import { blocksByTask, calendarTarget, compactLength, projectCalendarOf, settleAction, spentMinutes, toggleDone, type Task } from "../../tasks";
import type { CardField } from "../model/prefs";
import { repeatTitle } from "../model/repeatText";

export interface CalendarMark {
  name: string;
  color: string;
  edge: string;
  patterned: boolean;
}

export interface CardExtra {
  /** Whole minutes spent in the task's work blocks. */
  spent: number;
  calendar: CalendarMark | null;
}

const NONE: CardExtra = { spent: 0, calendar: null };

export function sameExtra(a: CardExtra, b: CardExtra): boolean {
  const [x, y] = [a.calendar, b.calendar];
  return a.spent === b.spent && (x === y || (x !== null && y !== null && x.name === y.name && x.color === y.color && x.edge === y.edge && x.patterned === y.patterned));
}

/** The calendar a task's timed due date goes to, when that is a listed calendar. */
export function calendarMark(
  task: Pick<Task, "due" | "dueTime" | "done" | "calendarId" | "projectId">,
  options: { calendars: readonly PaintedCalendar[]; defaultCalendarId: string | null; removeDone: boolean; projectCalendar: (projectId: string) => string | null },
): CalendarMark | null {
  if (task.due === null || task.dueTime === null || (task.done && options.removeDone)) return null;
  const target = calendarTarget(
    { task: task.calendarId, project: task.projectId !== null ? options.projectCalendar(task.projectId) : null },
    options.defaultCalendarId,
    options.calendars,
  );
  const calendar = options.calendars.find((c) => c.id === target.value);
  if (!calendar) return null;
  return { name: calendar.summary || calendar.id, color: calendar.paint.color, edge: calendar.paint.edge, patterned: calendar.paint.patterned };
}

/** The extras of each card, read only for the fields the cards show. */
export function useCardExtras(engine: RecordEngine, fields: readonly CardField[], now: number): (task: Task) => CardExtra {
  const calendars = useCalendars();
  const [settings] = useCalendarSettings();
  const wantsTime = fields.includes("time");
  const wantsCalendar = fields.includes("calendar");
  // Only the time spent needs the zone (kept a moment by `deviceZone`, so a render doesn't build a formatter).
  const zone = wantsTime ? deviceZone() : null;
  const blocks = wantsTime ? blocksByTask(engine, zone) : null;
  const projectCalendar = projectCalendarOf(engine);
  const { defaultCalendarId } = settings;
  const removeDone = settings.doneTasks === "remove";
  // The same function while its inputs stay, so board cells can tell nothing changed.
  return useMemo(() => {
    const options = { calendars, defaultCalendarId, removeDone, projectCalendar };
    return (task: Task) => {
      if (!wantsTime && !wantsCalendar) return NONE;
      const own = blocks?.get(task.id);
      const spent = own && task.effort !== "open" ? Math.floor(spentMinutes(own, now, zone)) : 0;
      const calendar = wantsCalendar ? calendarMark(task, options) : null;
      return spent === 0 && calendar === null ? NONE : { spent, calendar };
    };
  }, [wantsTime, wantsCalendar, blocks, now, zone, calendars, defaultCalendarId, removeDone, projectCalendar]);
}

export function SpentBadge({ minutes }: { minutes: number }) {
  if (minutes < 1) return null;
  return (
    <span className="board-card__badge" title={`${compactLength(minutes)} spent (work blocks)`}>
      {compactLength(minutes)}
    </span>
  );
}

export function CalendarBadge({ mark }: { mark: CalendarMark | null }) {
  if (!mark) return null;
  return (
    <span className="board-card__calendar" title={`On the “${mark.name}” calendar`}>
      <span
        className={cx("board-card__square", mark.patterned && "is-dashed")}
        style={{ borderColor: mark.edge, background: mark.patterned ? "transparent" : mark.color }}
        aria-hidden="true"
      />
      <span className="sr-only">On the “{mark.name}” calendar</span>
    </span>
  );
}

/** "2/5" with a progress bar that opens the list of subtasks, each with its completion button. */
export function SubtaskProgress({ engine, subtasks }: { engine: RecordEngine; subtasks: readonly Task[] }) {
  const [open, setOpen] = useState(false);
  if (subtasks.length === 0) return null;
  const done = subtasks.filter((t) => t.done).length;
  return (
    <div className="board-card__subtasks" onPointerDown={(e) => e.stopPropagation()}>
      <button
        type="button"
        className="board-card__subtasks-toggle"
        aria-expanded={open}
        title={`${done} of ${subtasks.length} subtasks done`}
        onClick={() => setOpen((o) => !o)}
      >
        {done}/{subtasks.length}
        <span className="board-card__progress" aria-hidden="true">
          <span style={{ width: `${(done / subtasks.length) * 100}%` }} />
        </span>
      </button>
      {open && (
        <ul className="board-card__subtask-list" aria-label="Subtasks">
          {subtasks.map((t) => (
            <li key={t.id} className={t.done ? "is-done" : undefined}>
              <button
                type="button"
                className="board-card__check"
                aria-label={`${t.done ? "Reopen" : "Complete"} ${t.title.trim() || "Untitled"}`}
                aria-pressed={t.done}
                onClick={() => settleAction(toggleDone(engine, t.id, !t.done), "complete the subtask")}
              />
              <span>{t.title.trim() || "Untitled"}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

export function RepeatBadge({ task }: { task: Task }) {
  if (task.repeat === null && task.routineId === null) return null;
  const missed = task.routineId !== null ? task.missedEarlier : 0;
  return (
    <span className="board-card__badge" title={repeatTitle(task)}>
      <Icon name="repeat" size={12} />
      {missed > 0 && `+${missed}`}
    </span>
  );
}
