// The panel of the picked sprint: its name, dates, state, progress, what
// fits in it, its goal and the actions that move it along.
import { useState } from "react";
import { Link } from "react-router";
import type { RecordEngine } from "../../../../core/data/engine";
import { Button } from "../../../../ui/Button";
import { DateInput } from "../../../../ui/DateInput";
import { Input } from "../../../../ui/Input";
import { Menu } from "../../../../ui/Menu";
import { Popover } from "../../../../ui/Popover";
import { ProgressBar } from "../../../../ui/charts/ProgressBar";
import { settleAction } from "../../../tasks";
import { capacityRates, capacityTexts, metricsLink, plannedPoints, sprintCapacity } from "../../model/sprints/capacity";
import { sprintDaysLeft } from "../../model/sprints/cadence";
import { deleteSprint, reopenSprint, startSprintNow, updateSprint } from "../../model/sprints/operations";
import { isOpen, type Sprint } from "../../model/sprints/record";
import { tasksOfSprint } from "../../model/sprints/tickets";
import { sprintDates, sprintState } from "../../model/sprints/texts";

// The years sprint dates are kept in; the fields refuse typed dates outside them.
const FIRST_DAY = "2000-01-01";
const LAST_DAY = "2099-12-31";

export interface SprintPanelProps {
  engine: RecordEngine;
  boardId: string;
  /** The picked sprint, or null when the pick names none. */
  sprint: Sprint | null;
  pick: string;
  /** Open shared sprints of the board, to offer the next one. */
  nextSprint: Sprint | null;
  anyRunning: boolean;
  today: string;
  onPick: (pick: string) => void;
  onNew: () => void;
  onComplete: (sprint: Sprint) => void;
}

export function SprintPanel(props: SprintPanelProps) {
  const { engine, sprint, pick, nextSprint, today, onPick, onNew } = props;
  if (!sprint) {
    return (
      <section className="sprint-panel" aria-label="Sprint">
        {pick === "next" ? (
          <p>No sprint planned after this one.</p>
        ) : (
          <p>
            No sprint is running today.
            {pick === "active" && nextSprint && ` ${nextSprint.name} runs ${sprintDates(nextSprint.start, nextSprint.end, today)}.`}
          </p>
        )}
        {pick === "active" && nextSprint ? (
          <span className="sprint-panel__actions">
            <Button size="sm" onClick={() => settleAction(startSprintNow(engine, nextSprint, today), "start the sprint")}>
              Start {nextSprint.name} now
            </Button>
            <Button size="sm" variant="link" onClick={() => onPick(nextSprint.id)}>
              Show {nextSprint.name}
            </Button>
          </span>
        ) : (
          <Button size="sm" variant="link" onClick={onNew}>
            New sprint
          </Button>
        )}
      </section>
    );
  }
  return <OpenPanel key={sprint.id} {...props} sprint={sprint} />;
}

function OpenPanel({ engine, boardId, sprint, today, anyRunning, onPick, onComplete }: SprintPanelProps & { sprint: Sprint }) {
  const [renaming, setRenaming] = useState(false);
  const [editingDates, setEditingDates] = useState(false);
  const [goal, setGoal] = useState(sprint.goal);
  const state = sprintState(sprint, today);
  const tickets = tasksOfSprint(engine, sprint, today, boardId === "all" ? undefined : boardId);
  const done = tickets.filter((t) => t.done).length;
  const started = sprint.start <= today;
  const left = sprintDaysLeft(sprint, today);
  const showCapacity = sprint.shared && isOpen(sprint) && today <= sprint.end && boardId !== "inbox";
  const suffix = sprint.shared ? " (all projects)" : "";

  const rename = (name: string) => {
    setRenaming(false);
    if (name.trim() !== "" && name.trim() !== sprint.name) settleAction(updateSprint(engine, sprint, { name }), "rename the sprint");
  };

  return (
    <section className="sprint-panel" aria-label="Sprint">
      <div className="sprint-panel__head">
        {renaming ? (
          <Input
            size="sm"
            autoFocus
            aria-label={`Rename sprint${suffix}`}
            defaultValue={sprint.name}
            onKeyDown={(e) => {
              if (e.key === "Enter") rename(e.currentTarget.value);
              if (e.key === "Escape") setRenaming(false);
            }}
            onBlur={(e) => rename(e.currentTarget.value)}
          />
        ) : (
          <button type="button" className="sprint-panel__name" title={`Rename sprint${suffix}`} onClick={() => setRenaming(true)}>
            {sprint.name}
          </button>
        )}
        <button type="button" className="sprint-panel__dates" onClick={() => setEditingDates((v) => !v)}>
          {sprintDates(sprint.start, sprint.end, today)}
        </button>
        <span className={`sprint-panel__state sprint-panel__state--${state.kind}`}>{state.text}</span>
        <span className="sprint-panel__progress" title={`${done} of ${tickets.length} tickets ${boardId === "all" ? "" : "on this board "}done`}>
          <ProgressBar value={done} max={Math.max(1, tickets.length)} label={`${done} of ${tickets.length} tickets done`} thin />
        </span>
        <span className="sprint-panel__actions">
          {!sprint.shared || isOpen(sprint) ? null : (
            <Button size="sm" title="Reopen it for all projects" onClick={() => settleAction(reopenSprint(engine, sprint), "reopen the sprint")}>
              Reopen
            </Button>
          )}
          {isOpen(sprint) && started && (
            <Button size="sm" variant={left <= 2 || (tickets.length > 0 && done === tickets.length) ? "primary" : "secondary"} onClick={() => onComplete(sprint)}>
              Complete sprint…
            </Button>
          )}
          {sprint.shared && isOpen(sprint) && !started && !anyRunning && (
            <Button size="sm" title="No sprint is running: start this one today, for all projects" onClick={() => settleAction(startSprintNow(engine, sprint, today), "start the sprint")}>
              Start now
            </Button>
          )}
          <Menu
            label="Sprint options"
            size="sm"
            items={[
              { label: "Rename…", detail: "For all projects", onSelect: () => setRenaming(true) },
              {
                label: sprint.shared ? "Delete sprint for all projects" : "Delete sprint",
                detail: "Its tickets go back to the backlog",
                danger: true,
                onSelect: () => {
                  onPick("all");
                  settleAction(deleteSprint(engine, sprint), "delete the sprint");
                },
              },
            ]}
          />
        </span>
      </div>
      {editingDates && (
        <div className="sprint-panel__date-edit">
          <label>
            Start date{" "}
            <DateInput size="sm" value={sprint.start} min={FIRST_DAY} max={sprint.end} onCommit={(start) => settleAction(updateSprint(engine, sprint, { start }), "change the dates")} />
          </label>
          <label>
            End date{" "}
            <DateInput size="sm" value={sprint.end} min={sprint.start} max={LAST_DAY} onCommit={(end) => settleAction(updateSprint(engine, sprint, { end }), "change the dates")} />
          </label>
          <Button size="sm" onClick={() => setEditingDates(false)}>
            Done
          </Button>
          {sprint.shared && <span className="sprint-panel__muted">The dates change for all projects.</span>}
        </div>
      )}
      {showCapacity && <CapacityLine engine={engine} boardId={boardId} sprint={sprint} today={today} />}
      {!sprint.shared && <p className="sprint-panel__muted">From before sprints were shared · this board only</p>}
      <Input
        size="sm"
        className="sprint-panel__goal"
        placeholder="Sprint goal…"
        aria-label="Sprint goal"
        value={goal}
        onChange={(e) => setGoal(e.target.value)}
        onBlur={() => goal !== sprint.goal && settleAction(updateSprint(engine, sprint, { goal }), "save the goal")}
      />
    </section>
  );
}

function CapacityLine({ engine, boardId, sprint, today }: { engine: RecordEngine; boardId: string; sprint: Sprint; today: string }) {
  const rates = capacityRates(engine, engine.now());
  const planned = plannedPoints(engine, sprint, boardId, today);
  const capacity = sprintCapacity(sprint, {
    today,
    hoursPerDay: rates.hoursPerDay,
    minutesPerPoint: rates.minutesPerPoint,
    planned: planned.all,
    pacePerDay: rates.pace?.perDay ?? null,
  });
  const project = boardId !== "all" && boardId !== "inbox";
  const texts = capacityTexts(capacity, rates, project ? planned.board : null);
  return (
    <div className="sprint-capacity">
      <Popover
        label={texts.title}
        trigger={(p) => (
          <button type="button" className="sprint-capacity__summary" {...p}>
            {texts.summary}
          </button>
        )}
      >
        <div className="sprint-capacity__explain">
          <strong>{texts.title}</strong>
          {texts.lines.map((line) => (
            <p key={line}>{line}</p>
          ))}
          <Link to={metricsLink(boardId, sprint.id)}>Plan in Metrics</Link>
        </div>
      </Popover>
      {texts.warning && <span className="sprint-capacity__warning">{texts.warning}</span>}
    </div>
  );
}
