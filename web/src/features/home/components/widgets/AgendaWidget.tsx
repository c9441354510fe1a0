// The agenda widget: today and the next days from the calendar's items
// (tasks, blocks, routine slots, local and Google events), day by day.
import { useMemo } from "react";
import { Link } from "react-router";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { addDays } from "../../../../lib/dates/calendar";
import { Button } from "../../../../ui/Button";
import { TaskCheck, type Priority } from "../../../../ui/TaskCheck";
import { agendaDayCount, agendaDays, dayLabel, safeLink, timeText, useCalendarData, type AgendaEntry, type CalendarData } from "../../../calendar";
import { engineToday, openTask, settleAction, toggleDone } from "../../../tasks";
import { WidgetShell, type WidgetContext } from "../WidgetShell";
import "./widgets.css";

export function agendaTitle(days: number): string {
  return days === 1 ? "Agenda: today" : `Agenda: next ${days} days`;
}

function statusOf(data: CalendarData): { text: string; retry?: boolean } | null {
  const { state, fetchedAt } = data.google;
  if (state === "cached" || state === "offline") return { text: "Offline: showing the last synced events." };
  if ((data.googleStatus && !data.googleStatus.connected) || state === "unavailable") return { text: "Google Calendar isn’t connected; showing Hollyvane items only." };
  if (state === "error") return { text: "Couldn’t load Google events; showing Hollyvane items only.", retry: true };
  if (state === "loading" && fetchedAt === null) return { text: "Loading Google events…" };
  return null;
}

export function AgendaWidget({ ctx }: { ctx: WidgetContext }) {
  const engine = useEngineRecords();
  const today = engineToday(engine);
  const count = agendaDayCount(ctx.widget.config.days);
  const dates = useMemo(() => Array.from({ length: count }, (_, i) => addDays(today, i)), [today, count]);
  const data = useCalendarData(dates, today, addDays(today, count - 1));
  const days = agendaDays(data.items, today, count);
  const status = statusOf(data);
  const colourOf = (id: string | null) => data.calendars.find((c) => c.id === id)?.color;

  const settings = (
    <label className="home-agenda__slider">
      Days to show: {count}
      <input type="range" min={1} max={14} value={count} onChange={(e) => ctx.update({ days: agendaDayCount(Number(e.target.value)) })} />
    </label>
  );

  const entry = ({ item, continued }: AgendaEntry, allDay: boolean) => {
    const when = allDay ? "All day" : continued ? "cont." : timeText(item.start);
    const task = item.task;
    const google = item.google ? safeLink(item.google.html_link) : null;
    return (
      <li key={item.key} className="home-agenda__item">
        <span className="home-agenda__time">{when}</span>
        {task ? (
          <>
            <TaskCheck
              size="sm"
              done={task.done}
              priority={task.priority as Priority}
              {...(colourOf(item.calendarId) ? { colour: colourOf(item.calendarId)! } : {})}
              label={task.title}
              onToggle={() => settleAction(toggleDone(engine, task.id, !task.done), "complete the task")}
            />
            <button type="button" dir="auto" className={task.done ? "home-agenda__title home-agenda__title--done" : "home-agenda__title"} onClick={() => openTask(task.id)}>
              {item.title.trim() === "" ? "Untitled task" : item.title}
            </button>
          </>
        ) : google ? (
          <a className="home-agenda__title" dir="auto" href={google} target="_blank" rel="noopener noreferrer">
            {item.title.trim() === "" ? "(no title)" : item.title}
          </a>
        ) : (
          <Link className="home-agenda__title" dir="auto" to="/calendar">
            {item.title.trim() === "" ? "(no title)" : item.title}
          </Link>
        )}
      </li>
    );
  };

  return (
    <WidgetShell ctx={ctx} title={agendaTitle(count)} link="/calendar" settings={settings}>
      {status && (
        <div className="home-widget__status" role="status">
          <span>{status.text}</span>
          {status.retry && (
            <Button size="xs" variant="ghost" onClick={data.google.reload}>
              Retry
            </Button>
          )}
        </div>
      )}
      {days.map((day) => {
        const label = dayLabel(day.date, today);
        return (
          <section key={day.date} className="home-agenda__day">
            <h3 className="home-agenda__heading">{label.charAt(0).toUpperCase() + label.slice(1)}</h3>
            {day.allDay.length + day.timed.length === 0 ? (
              <p className="home-widget__muted">Nothing on the calendar</p>
            ) : (
              <ul className="home-tasks">
                {day.allDay.map((e) => entry(e, true))}
                {day.timed.map((e) => entry(e, false))}
              </ul>
            )}
          </section>
        );
      })}
    </WidgetShell>
  );
}
