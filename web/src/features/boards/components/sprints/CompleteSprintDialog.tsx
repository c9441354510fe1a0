// Completing a sprint: what was finished, where each unfinished ticket goes,
// the next sprint (started today if wanted) and its goal.
import { useState } from "react";
import type { RecordEngine } from "../../../../core/data/engine";
import { Button } from "../../../../ui/Button";
import { Checkbox } from "../../../../ui/Checkbox";
import { Dialog, DialogBody, DialogFooter, DialogHeader } from "../../../../ui/Dialog";
import { Icon } from "../../../../ui/Icon";
import { Input, Select } from "../../../../ui/Input";
import { EFFORT_LABELS, activeProjects, settleAction, type Task } from "../../../tasks";
import { completeSprint, planCompletion, type CompletionPlan, type Rollover } from "../../model/sprints/completion";
import type { Sprint } from "../../model/sprints/record";
import { projectOfTicket } from "../../model/sprints/tickets";
import { completionLine, dayWord, pickAfterCompletion, sprintDates } from "../../model/sprints/texts";

export interface CompleteSprintDialogProps {
  engine: RecordEngine;
  sprint: Sprint;
  today: string;
  onClose: () => void;
  /** Called with the pick the board moves to. */
  onDone: (pick: string) => void;
}

const size = (t: Task) => (t.effort ? EFFORT_LABELS[t.effort] : "");

export function CompleteSprintDialog({ engine, sprint, today, onClose, onDone }: CompleteSprintDialogProps) {
  const first = planCompletion(engine, sprint, today);
  const [rollover, setRollover] = useState<Rollover>(first.rollover);
  const [moves, setMoves] = useState<ReadonlyMap<string, Rollover>>(new Map());
  const [startNext, setStartNext] = useState(first.early && first.canStartNow);
  const [goal, setGoal] = useState(first.next.goal);
  const options = { rollover, moves, startNext, goal };
  const plan: CompletionPlan = planCompletion(engine, sprint, today, options);
  const next = plan.next;
  const title = `Complete ${sprint.name}${sprint.shared ? " for all projects" : ""}`;

  const boards = [...activeProjects(engine).map((p) => ({ id: p.id as string | null, name: p.name, colour: p.colour.key as string | null })), { id: null, name: "Inbox", colour: null }];
  const ofBoard = (list: readonly Task[], id: string | null) => list.filter((t) => projectOfTicket(engine, t) === id);
  const toNext = [...plan.moves.values()].filter((m) => m === "next").length;
  const toBacklog = plan.unfinished.length - toNext;

  const submit = () =>
    settleAction(
      completeSprint(engine, sprint, today, options).then((done) => {
        onDone(pickAfterCompletion(done));
        onClose();
      }),
      "complete the sprint",
    );

  const startExplain = () => {
    if (!startNext) return `No sprint runs until ${dayWord(next.plannedStart, today)}: the board shows none in between.`;
    const n = plan.shifts.length;
    const shifted = n === 0 ? "" : n === 1 ? "; the sprint after it moves along" : `; the ${n} sprints after it move along`;
    return `It runs ${sprintDates(next.start, next.end, today)} instead of ${sprintDates(next.plannedStart, next.plannedEnd, today)}${shifted}.`;
  };

  return (
    <Dialog label={title} onClose={onClose} size="lg">
      <DialogHeader title={title} onClose={onClose} />
      <DialogBody>
        <p className="sprint-complete__line">{completionLine(plan, today)}</p>
        {boards.map((b) => {
          const done = ofBoard(plan.done, b.id);
          const open = ofBoard(plan.unfinished, b.id);
          if (done.length + open.length === 0) return null;
          return (
            <section key={b.id ?? "inbox"} className="sprint-complete__board" aria-label={b.name}>
              <h3>
                {b.colour !== null ? (
                  <span className="sprint-complete__dot" style={{ background: `var(--color-cat-${b.colour})` }} aria-hidden="true" />
                ) : (
                  <Icon name="inbox" size={14} />
                )}{" "}
                {b.name} <span className="sprint-panel__muted">{`${done.length} done · ${open.length} unfinished`}</span>
              </h3>
              <ul>
                {done.map((t) => (
                  <li key={t.id} className="sprint-complete__done">
                    <s>{t.title || "Untitled"}</s> {size(t)}
                  </li>
                ))}
                {open.map((t) => (
                  <li key={t.id}>
                    {t.title || "Untitled"} {size(t)}{" "}
                    <Select
                      size="sm"
                      className="sprint-complete__move"
                      aria-label={`Where “${t.title || "Untitled"}” goes`}
                      value={plan.moves.get(t.id)}
                      onChange={(e) => setMoves(new Map([...moves, [t.id, e.target.value as Rollover]]))}
                    >
                      <option value="next">→ {next.name}</option>
                      <option value="backlog">→ Backlog</option>
                    </Select>
                  </li>
                ))}
              </ul>
            </section>
          );
        })}
        <p>
          Next: {next.name}
          {next.isNew ? " (new)" : ""} · {sprintDates(next.start, next.end, today)}
        </p>
        {plan.unfinished.length > 0 && (
          <label className="sprint-complete__row">
            Unfinished tickets go to{" "}
            <Select
              size="sm"
              className="sprint-complete__move"
              value={rollover}
              onChange={(e) => {
                setRollover(e.target.value as Rollover);
                setMoves(new Map());
              }}
            >
              <option value="next">{next.name}</option>
              <option value="backlog">Backlog</option>
            </Select>
            {toNext > 0 && toBacklog > 0 && <span className="sprint-panel__muted">{` ${toNext} to ${next.name}, ${toBacklog} to the backlog`}</span>}
          </label>
        )}
        {plan.canStartNow && (
          <div className="sprint-complete__row">
            <Checkbox label={`Start ${next.name} today`} checked={startNext} onChange={setStartNext} />
            <span className="sprint-panel__muted">{startExplain()}</span>
          </div>
        )}
        <label className="sprint-complete__row">
          Goal for {next.name} <Input size="sm" placeholder="What should it achieve?" value={goal} onChange={(e) => setGoal(e.target.value)} />
        </label>
      </DialogBody>
      <DialogFooter>
        <Button variant="ghost" onClick={onClose}>
          Cancel
        </Button>
        <Button variant="primary" onClick={submit}>
          Complete sprint
        </Button>
      </DialogFooter>
    </Dialog>
  );
}
