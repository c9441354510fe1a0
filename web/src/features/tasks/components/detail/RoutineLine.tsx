// The routine line of the detail: what an occurrence belongs to and its own
// date and slot, or the older repeat rule of a task not yet moved over.
import { useEngineRecords } from "../../../../bindings/engineContext";
import { formatWeekdayDate } from "../../../../lib/dates/format";
import { minutesOfDay, timeOfMinutes } from "../../../../lib/dates/time";
import { Button } from "../../../../ui";
import { settleAction, skipOccurrenceAction, unskipOccurrenceAction } from "../../model/actions/taskActions";
import { occurrenceLine } from "../../model/detail/properties";
import { clockLabel } from "../../model/quickAdd/addBox";
import { describeRepeat } from "../../model/recurrence";
import { isOccurrence, type Task } from "../../model/records/task";
import { openRoutineEditor } from "../../model/routineEditor/requests";
import { describeRoutine, ensureTask, routineOf } from "../../model/routines";

function span(start: string, minutes: number): string {
  const end = timeOfMinutes((minutesOfDay(start) + minutes) % (24 * 60));
  return `${clockLabel(start)} – ${clockLabel(end)}`;
}

export function RoutineLine({ task }: { task: Task }) {
  const engine = useEngineRecords();
  if (task.repeat !== null && !isOccurrence(task)) {
    return (
      <div className="task-detail__prop" title="Moves to a routine after the next sync">
        <span>Repeat</span>
        <span className="task-detail__prop-text">{describeRepeat(task.repeat)}</span>
      </div>
    );
  }
  if (!isOccurrence(task)) {
    if (task.parentId !== null || task.virtual) return null;
    return (
      <div className="task-detail__prop">
        <Button variant="ghost" size="sm" icon="repeat" onClick={() => openRoutineEditor({ kind: "fromTask", taskId: task.id })}>
          Make this a routine…
        </Button>
      </div>
    );
  }
  const routine = routineOf(engine, task);
  if (!routine) return null;
  const line = occurrenceLine(task, (d) => formatWeekdayDate(d), span);
  const checklist = task.virtual ? routine.subtasks : [];
  return (
    <div className="task-detail__prop task-detail__routine">
      <div className="task-detail__prop-row">
        <span>Part of {routine.title || "Untitled"}</span>
        <Button variant="link" size="sm" onClick={() => openRoutineEditor({ kind: "edit", routineId: routine.id, occurrenceId: task.id })}>
          Edit routine
        </Button>
      </div>
      <span className="task-detail__prop-hint">{describeRoutine(routine)}</span>
      {line && <span className="task-detail__prop-text">{line}</span>}
      {routine.paused && <span className="task-detail__prop-hint">Paused: no new occurrences until it’s resumed.</span>}
      {checklist.length > 0 && <span className="task-detail__prop-hint">Starts with its checklist: {checklist.map((c) => c.title).join(", ")}.</span>}
      {!task.done && (
        <div className="task-detail__prop-row">
          {task.skipped ? (
            <Button variant="ghost" size="sm" onClick={() => settleAction(unskipOccurrenceAction(engine, task), "unskip the occurrence")}>
              Unskip
            </Button>
          ) : (
            <Button variant="ghost" size="sm" onClick={() => settleAction(skipOccurrenceAction(engine, task), "skip the occurrence")}>
              Skip this one
            </Button>
          )}
          {checklist.length > 0 && (
            <Button variant="ghost" size="sm" onClick={() => settleAction(ensureTask(engine, task), "start the checklist")}>
              Start the checklist
            </Button>
          )}
        </div>
      )}
    </div>
  );
}
