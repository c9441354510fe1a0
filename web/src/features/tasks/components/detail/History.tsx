// The record in the detail: for an occurrence, its routine's done
// occurrences, newest first, each opening that occurrence; for a task with
// older completion records, when it was completed and what it was due.
import { useEngineRecords } from "../../../../bindings/engineContext";
import { deviceZone, localDateOf } from "../../../../lib/dates/calendar";
import { formatWeekdayDate } from "../../../../lib/dates/format";
import { formatLength } from "../../../../lib/dates/time";
import { Button } from "../../../../ui";
import { blocksByTask } from "../../model/blocks/block";
import { spentMinutes } from "../../model/blocks/texts";
import { doneOccurrences, pastCompletions, timesText } from "../../model/detail/properties";
import { liveTasks } from "../../model/records/queries";
import { isOccurrence, type Task } from "../../model/records/task";
import { useClock } from "../list/useClock";

export function History({ task, onOpen }: { task: Task; onOpen: (id: string) => void }) {
  const engine = useEngineRecords();
  const clock = useClock(engine);
  if (!isOccurrence(task) || task.routineId === null) return task.virtual ? null : <Completions task={task} />;
  const done = doneOccurrences(liveTasks(engine), task.routineId);
  if (done.length === 0) return null;
  const zone = deviceZone();
  const blocks = blocksByTask(engine, zone);
  return (
    <section className="task-detail__history" aria-label="History">
      <span className="task-detail__history-head">{timesText("Done", done.length)}</span>
      <ul>
        {done.map((t) => {
          const spent = spentMinutes(blocks.get(t.id) ?? [], clock.now, zone);
          return (
            <li key={t.id}>
              <Button variant="link" size="sm" onClick={() => onOpen(t.id)}>
                {formatWeekdayDate(t.due ?? t.occurrence!)}
              </Button>
              {spent > 0 && <span className="task-detail__prop-hint">{formatLength(spent)}</span>}
            </li>
          );
        })}
      </ul>
    </section>
  );
}

function Completions({ task }: { task: Task }) {
  const engine = useEngineRecords();
  const past = pastCompletions(engine.all("completion"), task.id);
  if (past.length === 0) return null;
  return (
    <section className="task-detail__history" aria-label="History">
      <span className="task-detail__history-head">{timesText("Completed", past.length)}</span>
      <ul>
        {past.map((c) => (
          <li key={c.id}>
            <span>{formatWeekdayDate(localDateOf(c.doneAt))}</span>
            {c.due && <span className="task-detail__prop-hint">due {formatWeekdayDate(c.due)}</span>}
          </li>
        ))}
      </ul>
    </section>
  );
}
