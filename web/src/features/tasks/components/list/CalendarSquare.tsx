// The colour square of the calendar a task's blocks go to, on its row.
import { useCallback, type ReactNode } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { useCalendarDefaults, useTaskCalendars } from "../calendarAccess";
import { projectCalendarOf, resolveCalendar, taskCalendarValue } from "../../model/records/calendarTarget";
import { cx } from "../../../../ui/cx";
import type { Block } from "../../model/blocks/block";
import type { Task } from "../../model/records/task";

export type CalendarSquareOf = (task: Task, blocks: readonly Block[]) => ReactNode;

/** Gives the square for a task that reaches a calendar (a block or a routine slot), when its calendar is known. */
export function useCalendarSquare(): CalendarSquareOf {
  const engine = useEngineRecords();
  const calendars = useTaskCalendars();
  const settings = useCalendarDefaults();
  const projectCalendar = projectCalendarOf(engine);
  return useCallback(
    (task, blocks) => {
      if (blocks.length === 0 && task.slot === null) return null;
      const id = resolveCalendar(taskCalendarValue(task, projectCalendar), settings.defaultCalendarId, calendars);
      const calendar = id === null ? undefined : calendars.find((c) => c.id === id);
      if (!calendar) return null;
      const name = calendar.summary || calendar.id;
      const own = task.calendarId !== null && task.calendarId !== "";
      return (
        <span className="row-meta__item row-meta__calendar" title={`On the “${name}” calendar`}>
          <span
            className={cx("row-meta__square", calendar.paint.patterned && "is-dashed")}
            style={{ borderColor: calendar.paint.edge, background: calendar.paint.patterned ? "transparent" : calendar.paint.color }}
            aria-hidden="true"
          />
          {own ? name : <span className="sr-only">On the “{name}” calendar</span>}
        </span>
      );
    },
    [calendars, settings.defaultCalendarId, projectCalendar],
  );
}
