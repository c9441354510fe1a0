// The record of a routine in an occurrence's detail: its done occurrences,
// newest first, each opening that occurrence.
import { useEngineRecords } from "../../../../bindings/engineContext";
import { deviceZone } from "../../../../lib/dates/calendar";
import { formatWeekdayDate } from "../../../../lib/dates/format";
import { formatLength } from "../../../../lib/dates/time";
import { Button } from "../../../../ui";
import { blocksByTask } from "../../model/blocks/block";
import { spentMinutes } from "../../model/blocks/texts";
import { doneOccurrences, timesText } from "../../model/detail/properties";
import { liveTasks } from "../../model/records/queries";
import { isOccurrence, type Task } from "../../model/records/task";
import { useClock } from "../list/useClock";

export function History({ task, onOpen }: { task: Task; onOpen: (id: string) => void }) {
  const engine = useEngineRecords();
  const clock = useClock(engine);
  if (!isOccurrence(task) || task.routineId === null) return null;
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
