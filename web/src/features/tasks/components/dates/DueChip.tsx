// A task's due date as a chip on rows, and as a cell in tables.
import { formatWeekdayDate } from "../../../../lib/dates/format";
import { dueLabel } from "../../../../lib/dates/labels";
import { addDays } from "../../../../lib/dates/calendar";
import { Icon } from "../../../../ui/Icon";
import { cx } from "../../../../ui/cx";
import { describeRepeat } from "../../model/recurrence/describe";
import { dueState } from "../../model/records/queries";
import type { Task } from "../../model/records/task";
import { clockLabel } from "../../model/quickAdd/addBox";
import "./dates.css";

type DueTask = Pick<Task, "done" | "due" | "dueTime" | "repeat">;

export interface DueChipProps {
  task: DueTask;
  today: string;
  /** The local time as "HH:MM". */
  now: string;
  showDate?: boolean;
  /** Show the older repeat rule's icon. */
  repeat?: boolean;
}

export function DueChip({ task, today, now, showDate = true, repeat = false }: DueChipProps) {
  if (task.due === null) return null;
  const state = dueState(task, today, now);
  const parts = [showDate ? dueLabel(task.due, today) : "", task.dueTime ? clockLabel(task.dueTime) : ""].filter(Boolean);
  if (parts.length === 0 && !(repeat && task.repeat)) return null;
  const icon = state === "late" ? "warning" : task.dueTime ? "clock" : "calendar";
  return (
    <span className={cx("due-chip", `due-chip--${state}`)} title={state === "late" ? "Overdue" : undefined}>
      {parts.length > 0 && (
        <>
          <Icon name={icon} size={12} />
          {state === "late" && <span className="sr-only">Overdue: </span>}
          <span>{parts.join(" ")}</span>
        </>
      )}
      {repeat && task.repeat && (
        <span title={describeRepeat(task.repeat)} className="due-chip__repeat">
          <Icon name="repeat" size={12} />
        </span>
      )}
    </span>
  );
}

export function DueCell({ task, today, now }: { task: DueTask; today: string; now: string }) {
  if (task.due === null) return <span className="due-cell due-cell--none">No date</span>;
  const late = dueState(task, today, now) === "late";
  const near = task.due === today ? "Today" : task.due === addDays(today, 1) ? "Tomorrow" : task.due === addDays(today, -1) ? "Yesterday" : null;
  const date = near ?? formatWeekdayDate(task.due, { year: task.due.slice(0, 4) !== today.slice(0, 4) });
  return (
    <span className={cx("due-cell", late && "due-cell--late")}>
      {late && <Icon name="warning" size={12} />}
      {late && <span className="sr-only">Overdue: </span>}
      {date}
      {task.dueTime ? ` ${clockLabel(task.dueTime)}` : ""}
    </span>
  );
}

