// The Sprints tab: burn-up, completion, carry-over, velocity and the
// capacity planner for one sprint, in the chosen project scope.
import { Link } from "react-router";
import type { RecordEngine } from "../../../core/data/engine";
import { localDateOf } from "../../../lib/dates/calendar";
import { useSettings } from "../../../bindings/settings";
import { Button } from "../../../ui/Button";
import { NumberInput, Select } from "../../../ui/Input";
import { BarChart, ChartCard, LineChart } from "../../../ui/charts";
import {
  capacityRates,
  counted,
  hoursText,
  isOpen,
  liveSprints,
  mixText,
  plannedPoints,
  pointsText,
  sprintCapacity,
  sprintStatistics,
  tasksOfSprint,
  type Sprint,
} from "../../boards";
import { adhdSection, completionOccurrences, gameData, type MetricsProject } from "../../progress";
import { boardOf, EFFORT_LABELS, effortPoints, projectTables } from "../../tasks";
import { burnUpSubtitle, capacityHoursValue, carriedTickets, carryOverDetail, chooseSprint, sprintOptions, velocityBars, type ProjectNames } from "../model/sprintsTab";
import { BlockBar, mixBlocks, type Block } from "./BlockBar";

const INBOX_NOTE =
  "The Inbox isn’t counted here: it’s for loose things, not planned work, so its tickets and its sprints stay out of scope, velocity and capacity. Move a ticket to a project to plan it. (Time worked on Inbox tickets still shows under Time.)";

interface Props {
  engine: RecordEngine;
  scope: MetricsProject;
  sprintParam: string | null;
  onSprint: (id: string) => void;
  onShowAll: () => void;
}

export default function SprintsTab({ engine, scope, sprintParam, onSprint, onShowAll }: Props) {
  if (scope === null) {
    return (
      <ChartCard
        title="The Inbox isn’t planned in sprints"
        empty
        emptyTitle="The Inbox isn’t planned in sprints"
        emptyHint="Sprint metrics are for projects: the Inbox is for loose things. Its time worked shows under Time, and what it earned under XP & coins."
        actions={<Button onClick={onShowAll}>Show all projects</Button>}
      />
    );
  }
  const now = engine.now();
  const today = localDateOf(now);
  const tables = projectTables(engine);
  const names: ProjectNames = new Map([...tables.liveById].map(([id, p]) => [id, p.name]));
  const sprints = liveSprints(engine);
  const options = sprintOptions(sprints, scope, names, today);
  const sprint = chooseSprint(options, sprintParam, today);
  if (sprint === null) {
    const noProjects = names.size === 0;
    return (
      <ChartCard
        title={noProjects ? "No projects yet" : "No sprints yet"}
        empty
        emptyTitle={noProjects ? "No projects yet" : "No sprints yet"}
        emptyHint={
          noProjects
            ? "Sprint metrics are for projects. Make a project, plan some of its tickets in a sprint, and size them."
            : "Sprints are shared by all your boards. Open a project’s board, pick a sprint (or start one), and size its tickets — the metrics follow."
        }
      />
    );
  }
  const data = gameData(engine);
  const finished = completionOccurrences(data);
  const stats = sprintStatistics(data, finished, sprint, { now, project: scope });
  const nameOf = (id: string) => sprints.find((s) => s.id === id)?.name ?? null;
  const carried = isOpen(sprint) ? [] : carriedTickets(sprint, data, scope, nameOf);
  const bars = velocityBars(data, finished, sprints, scope, names, now);
  const average = bars.length === 0 ? 0 : bars.reduce((n, b) => n + b.points, 0) / bars.length;
  const round1 = (n: number) => Math.round(n * 10) / 10;
  return (
    <>
      <div className="metrics-page__bar">
        <Select aria-label="Sprint" size="sm" className="metrics-sprint-pick" value={sprint.id} onChange={(e) => onSprint(e.currentTarget.value)}>
          {options.map((o) => (
            <option key={o.sprint.id} value={o.sprint.id}>
              {o.label}
            </option>
          ))}
        </Select>
      </div>
      <div className="metrics-grid">
        <ChartCard
          title="Burn-up"
          value={`${stats.donePoints} / ${stats.scope}`}
          subtitle={burnUpSubtitle(sprint, scope, names, today)}
          footer={
            stats.doneOutsidePoints > 0
              ? `${pointsText(stats.doneOutsidePoints)} done outside the sprint’s dates count as done but aren’t on the line.`
              : "Done points by the day they were done; the flat line is the current scope."
          }
        >
          <LineChart
            x={stats.burnUp.map((d) => d.date)}
            xType="day"
            curve="step"
            area
            series={[{ id: "done", label: "Done", values: stats.burnUp.map((d) => d.done) }]}
            reference={[{ value: stats.scope, label: "Scope", kind: "reference" }]}
            format="points"
            label={`Burn-up of ${sprint.name}`}
            summary={`${stats.donePoints} of ${stats.scope} points done in ${sprint.name}.`}
            integer
          />
        </ChartCard>
        <div className="metrics-stats">
          <ChartCard title="Points done" value={pointsText(stats.donePoints)} subtitle={`${counted(stats.openTickets, "ticket")} still open`} height={0} />
          <ChartCard title="Scope" value={pointsText(stats.scope)} subtitle={`${stats.openPoints} open`} height={0} />
          <ChartCard title="Completion" value={`${Math.round(stats.rate * 100)}%`} subtitle="done ÷ scope" height={0} />
          <ChartCard
            title="Carry-over"
            value={isOpen(sprint) ? "—" : pointsText(stats.carryOver.points)}
            subtitle={carryOverDetail(sprint, stats, data, scope, sprints)}
            height={0}
          />
        </div>
        {carried.length > 0 && (
          <ChartCard title="Carried over" subtitle="Unfinished when the sprint was completed" height={0}>
            <ul className="metrics-list">
              {carried.map((c) => (
                <li key={c.taskId}>
                  <span>{c.title}</span>
                  <span>
                    {pointsText(c.points)} → {c.to}
                  </span>
                </li>
              ))}
            </ul>
          </ChartCard>
        )}
        <ChartCard
          title="Velocity"
          value={bars.length > 0 ? `${round1(average)} pts` : undefined}
          subtitle={bars.length > 0 ? `average of the last ${bars.length} completed ${bars.length === 1 ? "sprint" : "sprints"}` : undefined}
          empty={bars.length === 0}
          emptyTitle="No completed sprints yet"
          emptyHint="Complete a sprint on a board to see how many points you get done per sprint."
        >
          <BarChart
            x={bars.map((b) => b.label)}
            xType="category"
            series={[{ id: "points", label: "Points done", values: bars.map((b) => b.points) }]}
            average="Average"
            format="points"
            label="Velocity: points done per completed sprint"
            integer
          />
        </ChartCard>
        <CapacityPlanner engine={engine} sprint={sprint} scope={scope} today={today} />
      </div>
      <p className="metrics-note">{INBOX_NOTE}</p>
    </>
  );
}

function CapacityPlanner({ engine, sprint, scope, today }: { engine: RecordEngine; sprint: Sprint; scope: MetricsProject; today: string }) {
  const [adhd, setAdhd] = useSettings(adhdSection);
  if (today > sprint.end || !isOpen(sprint)) {
    return <ChartCard title="Capacity planner" empty emptyTitle="Nothing left to plan here" emptyHint="Pick the current or an upcoming sprint to see what fits." />;
  }
  const rates = capacityRates(engine, engine.now());
  const board = typeof scope === "string" ? scope : sprint.shared ? "all" : sprint.boardId;
  const planned = plannedPoints(engine, sprint, board, today);
  const capacity = sprintCapacity(sprint, { today, hoursPerDay: rates.hoursPerDay, minutesPerPoint: rates.minutesPerPoint, planned: planned.all, pacePerDay: rates.pace?.perDay ?? null });
  const mix = mixText(capacity.mix);
  const minutes = Math.round(rates.minutesPerPoint);
  const fitsBlocks = mixBlocks(capacity.mix);
  const open = tasksOfSprint(engine, sprint, today).filter((t) => !t.done && boardOf(engine, t) !== "inbox");
  const plannedBlocks: Block[] = open
    .map((t) => ({ size: t.effort === null ? "S" : EFFORT_LABELS[t.effort], points: effortPoints(t.effort) }))
    .filter((b) => b.points > 0)
    .sort((a, b) => b.points - a.points);
  const plannedTotal = plannedBlocks.reduce((n, b) => n + b.points, 0);
  const scale = Math.max(capacity.fits, plannedTotal, 1);
  const byPace = capacity.pacePoints !== null && capacity.pacePoints < capacity.fits;
  const room = capacity.over
    ? `${pointsText(capacity.planned - capacity.limit)} more than ${byPace ? "you usually finish" : "fits"} — move a ticket on or split one`
    : capacity.planned === capacity.limit
      ? "just fits"
      : "fits, with room to spare";
  const setHours = (value: number) => {
    const hours = capacityHoursValue(value);
    if (hours !== null) setAdhd({ capacityHours: hours });
  };
  return (
    <ChartCard
      title="Capacity planner"
      value={`fits ~${capacity.limit}`}
      subtitle={`${sprint.name} · ${counted(capacity.days, "day")} left · ${mix}`}
      height={0}
      footer={<Link to={`/board/${sprint.shared ? (typeof scope === "string" ? scope : "all") : sprint.boardId}`}>Open the board</Link>}
    >
      <dl className="metrics-rows">
        <dt>Hours of work per day</dt>
        <dd>
          <NumberInput
            size="sm"
            digits={4}
            aria-label="Hours of work per day"
            min={0.5}
            max={16}
            step={0.5}
            defaultValue={rates.hoursPerDay}
            key={`${rates.hoursPerDay}`}
            onBlur={(e) => setHours(Number(e.currentTarget.value))}
            onKeyDown={(e) => e.key === "Enter" && setHours(Number(e.currentTarget.value))}
          />{" "}
          {adhd.capacityHours > 0 && (
            <Button size="sm" variant="ghost" onClick={() => setAdhd({ capacityHours: 0 })}>
              learn it instead
            </Button>
          )}{" "}
          <Link to="/settings#work-hours">Settings</Link>
        </dd>
        <dt>Days left</dt>
        <dd>{capacity.days} (today included)</dd>
        <dt>Minutes per point</dt>
        <dd>{minutes}</dd>
        <dt>Fits by hours</dt>
        <dd>
          {pointsText(capacity.fits)} ({capacity.days} × {hoursText(rates.hoursPerDay)} × 60 ÷ {minutes} · {mix})
        </dd>
        <dt>You usually finish</dt>
        <dd>
          {capacity.pacePoints === null ? "— (shown once a sprint is completed)" : `${pointsText(capacity.pacePoints)} (${byPace ? "the lower one: plan by this" : "more than fits by hours"})`}
        </dd>
        {typeof scope === "string" && sprint.shared && (
          <>
            <dt>This project (open)</dt>
            <dd>{pointsText(planned.board)} (its share of what’s planned)</dd>
          </>
        )}
        <dt>Planned (open, all projects)</dt>
        <dd className={capacity.over ? "metrics-rows__over" : undefined}>
          {capacity.over && <span aria-hidden="true">⚠ </span>}
          {pointsText(capacity.planned)} ({room})
        </dd>
      </dl>
      <p className="metrics-rows__heading">What fits (outlined)</p>
      <BlockBar blocks={fitsBlocks} scale={scale} variant="fits" label={`What fits: ${mix}, ${pointsText(capacity.limit)}`} />
      <p className="metrics-rows__heading">
        Planned (filled{capacity.over ? `; hatched = past ${byPace ? "what you usually finish" : "what fits"}` : ""})
      </p>
      <BlockBar
        blocks={plannedBlocks}
        scale={scale}
        capacity={capacity.limit}
        variant="planned"
        label={`Planned: ${plannedBlocks.length} tickets, ${pointsText(plannedTotal)}`}
      />
    </ChartCard>
  );
}
