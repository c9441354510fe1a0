// "Schedule a block": a day, a start and a length for one task.
import { useState } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { addDays, daysBetween } from "../../../../lib/dates/calendar";
import { formatWeekdayDate } from "../../../../lib/dates/format";
import { dueLabel } from "../../../../lib/dates/labels";
import { minutesOfDay, timeOfMinutes } from "../../../../lib/dates/time";
import { Button } from "../../../../ui/Button";
import { DateInput } from "../../../../ui/DateInput";
import { Dialog, DialogBody, DialogFooter, DialogHeader } from "../../../../ui/Dialog";
import { Field } from "../../../../ui/Input";
import { Segmented } from "../../../../ui/Segmented";
import { addBlockAction, settleAction } from "../../model/actions/taskActions";
import { clockLabel } from "../../model/quickAdd/addBox";
import { taskSettings } from "../../model/records/settings";
import type { Task } from "../../model/records/task";
import { LengthField, TimeField } from "../dates/TimeField";

/** The next quarter hour strictly after now ("HH:MM"), at most 23:45. */
export function nextQuarter(now: string): string {
  const next = Math.ceil((minutesOfDay(now) + 1) / 15) * 15;
  return timeOfMinutes(Math.min(next, 23 * 60 + 45));
}

export interface ScheduleBlockDialogProps {
  task: Task;
  today: string;
  /** The local time as "HH:MM". */
  now: string;
  onClose: () => void;
}

export function ScheduleBlockDialog({ task, today, now, onClose }: ScheduleBlockDialogProps) {
  const engine = useEngineRecords();
  const [day, setDay] = useState(today);
  const [start, setStart] = useState(() => nextQuarter(now));
  const [length, setLength] = useState(() => taskSettings(engine).defaultDuration);
  const changeDay = (next: string) => {
    setDay(next);
    setStart(next === today ? nextQuarter(now) : "09:00");
  };
  const back = daysBetween(day, today);
  const note =
    task.due !== null && day > task.due
      ? `After its due date (${dueLabel(task.due, today)}).`
      : day < today && back <= 30
        ? "In the past: it counts as time worked."
        : null;
  const schedule = () => {
    const title = `Block added · ${formatWeekdayDate(day)} ${clockLabel(start)}`;
    settleAction(addBlockAction(engine, task, { date: day, time: start, duration: length }, title), "add the block");
    onClose();
  };
  const choice = day === today ? "today" : day === addDays(today, 1) ? "tomorrow" : null;
  return (
    <Dialog onClose={onClose} label="Schedule a block" size="sm">
      <DialogHeader title="Schedule a block" />
      <DialogBody className="block-dialog">
        <p className="block-dialog__task">{task.title.trim() || "Untitled"}</p>
        <Field label="Day">
          <div className="block-dialog__day">
            <Segmented
              label="Day"
              size="sm"
              value={choice}
              options={[
                { value: "today", label: "Today" },
                { value: "tomorrow", label: "Tomorrow" },
              ]}
              onChange={(v) => changeDay(v === "today" ? today : addDays(today, 1))}
            />
            <DateInput size="sm" aria-label="Date" value={day} onCommit={changeDay} />
          </div>
        </Field>
        <div className="block-dialog__times">
          <Field label="Start">
            <TimeField value={start} onCommit={setStart} label="Start" size="sm" />
          </Field>
          <Field label="Length">
            <LengthField value={length} onCommit={setLength} size="sm" />
          </Field>
        </div>
        {note && <p className="block-dialog__note">{note}</p>}
      </DialogBody>
      <DialogFooter>
        <Button variant="ghost" onClick={onClose}>
          Cancel
        </Button>
        <Button variant="primary" onClick={schedule}>
          Schedule
        </Button>
      </DialogFooter>
    </Dialog>
  );
}
