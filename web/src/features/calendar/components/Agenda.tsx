// The phone agenda: fourteen days, each with its "no time" tasks and its
// items, and "Next week" at the end.
import { Button } from "../../../ui/Button";
import { Icon } from "../../../ui/Icon";
import { TaskCheck, type Priority } from "../../../ui/TaskCheck";
import { cx } from "../../../ui/cx";
import { formatDate } from "../../../lib/dates/format";
import type { Task } from "../../tasks";
import { agendaDays, reminderSourceOf, type CalendarItem } from "../model/items";
import { dayLabel, durationText, timeText, untitled } from "../model/labels";
import type { ItemPaint } from "./itemPaint";
import "./marks.css";
import "./Agenda.css";

export interface AgendaProps {
  days: readonly string[];
  today: string;
  items: readonly CalendarItem[];
  noTime: ReadonlyMap<string, readonly Task[]>;
  paintOf: (item: CalendarItem) => ItemPaint;
  onOpen: (item: CalendarItem, anchor: DOMRect | null) => void;
  onToggleDone: (item: CalendarItem) => void;
  onToggleTask: (task: Task) => void;
  onNextWeek: () => void;
}

export function Agenda(p: AgendaProps) {
  const days = agendaDays(p.items, p.days[0]!, p.days.length);
  return (
    <div className="cal-agenda">
      {days.map((day) => {
        const tasks = p.noTime.get(day.date) ?? [];
        const empty = tasks.length === 0 && day.allDay.length === 0 && day.timed.length === 0;
        const label = dayLabel(day.date, p.today);
        return (
          <section key={day.date} className="cal-agenda__day" aria-label={formatDate(day.date, { year: true })}>
            <h2 className={cx("cal-agenda__heading", day.date === p.today && "is-today")}>
              {label.charAt(0).toUpperCase() + label.slice(1)} <span className="cal-agenda__date">{formatDate(day.date)}</span>
            </h2>
            {empty && <p className="cal-agenda__empty">Nothing scheduled</p>}
            <ul className="cal-agenda__list">
              {tasks.map((task) => (
                <li key={`t-${task.id}`} className="cal-agenda__row">
                  <span className="cal-agenda__time">Any time</span>
                  <TaskCheck size="sm" done={task.done} priority={task.priority as Priority} label={task.title.trim() || "Untitled"} onToggle={() => p.onToggleTask(task)} />
                  <span className="cal-agenda__title" dir="auto">{task.title.trim() || "Untitled"}</span>
                </li>
              ))}
              {[...day.allDay, ...day.timed].map(({ item, continued }) => {
                const paint = p.paintOf(item);
                const time = item.allDay ? "All day" : continued ? "cont." : timeText(item.start);
                const reminders = reminderSourceOf(item);
                return (
                  <li key={item.key} className={cx("cal-agenda__row", item.done && "is-done")}>
                    <span className="cal-agenda__time">{time}</span>
                    {item.kind === "block" && item.task ? (
                      <TaskCheck size="sm" done={item.done} priority={item.task.priority as Priority} label={untitled(item.title)} onToggle={() => p.onToggleDone(item)} />
                    ) : (
                      <span className="cal-dot" style={{ background: paint.edge }} aria-hidden="true" />
                    )}
                    <button type="button" className="cal-agenda__title" dir="auto" onClick={(e) => p.onOpen(item, e.currentTarget.getBoundingClientRect())}>
                      {item.kind === "block" ? item.title.trim() || "Untitled" : untitled(item.title)}
                      {reminders && reminders.length > 0 && <Icon name="bell" size={12} className="cal-agenda__bell" />}
                      {!item.allDay && !continued && <span className="cal-agenda__length"> {durationText(item)}</span>}
                    </button>
                  </li>
                );
              })}
            </ul>
          </section>
        );
      })}
      <Button variant="secondary" className="cal-agenda__next" onClick={p.onNextWeek}>
        Next week
      </Button>
    </div>
  );
}
