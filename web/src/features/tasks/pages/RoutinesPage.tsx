// The Routines page (`/recurring`): every routine with its state and its
// last 30 days, grouped by repeat or by project.
import { useMemo, useState } from "react";
import { useRowLimit } from "../../../lib/rowLimit";
import { useEngineRecords } from "../../../bindings/engineContext";
import { readKey, writeKey } from "../../../core/storage/access";
import { DEVICE_KEYS, deviceKey } from "../../../core/storage/keys";
import { Button, EmptyState, Icon, IconButton, PageHeader, Segmented } from "../../../ui";
import { deleteRoutineAction, setRoutinePausedAction } from "../model/actions/routineActions";
import { settleAction } from "../model/actions/taskActions";
import { activeProjects, projectTables } from "../model/records/queries";
import { describeRoutine } from "../model/routines/actions";
import type { OccurrenceState } from "../model/routines/listing";
import { liveRoutines, occurrenceIndex } from "../model/routines/occurrence";
import { RoutineRows } from "../model/routinesPage/rows";
import { routineCountText, routineGroups, type RoutineGrouping } from "../model/routinesPage/groups";
import { openTask } from "../components/framePort";
import { openRoutineEditor } from "../model/routineEditor/requests";
import { useClock } from "../components/list/useClock";
import "./RoutinesPage.css";

const GROUP_KEY = deviceKey(DEVICE_KEYS.recurringGroup);
/**
 * Rows drawn before the first paint: a tall window's worth. A row carries up
 * to 30 history dots and three buttons, so drawing more first delays the page.
 */
const FIRST_ROWS = 24;
const STATE_TEXT: Record<OccurrenceState, string> = { done: "done", missed: "missed", skipped: "skipped", open: "today, not done yet" };

export default function RoutinesPage() {
  const engine = useEngineRecords();
  const clock = useClock(engine);
  const [grouping, setGrouping] = useState<RoutineGrouping>(() => (readKey(GROUP_KEY) === "project" ? "project" : "rule"));
  const version = engine.recordsVersion;
  const routines = liveRoutines(engine);
  const projects = projectTables(engine).liveById;

  // Each row's state and record, made as its row is drawn.
  const rowModels = useMemo(
    () => new RoutineRows(() => occurrenceIndex(engine), clock.today),
    // The records' version and the day stand for everything read here.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [engine, version, clock.today],
  );

  const groups = routineGroups(routines, grouping, activeProjects(engine));
  // A screenful of rows first, across the groups; the rest follow.
  const limit = useRowLimit(routines.length, FIRST_ROWS);
  const firstOf = new Map<string, number>();
  let shown = 0;
  for (const group of groups) {
    firstOf.set(group.key, shown);
    shown += group.routines.length;
  }
  const setGroup = (next: RoutineGrouping) => {
    setGrouping(next);
    writeKey(GROUP_KEY, next);
  };

  return (
    <div className="page routines-page">
      <PageHeader
        title="Routines"
        subtitle={routineCountText(routines.length)}
        actions={
          <>
            {routines.length > 0 && (
              <Segmented<RoutineGrouping>
                label="Group by"
                size="sm"
                value={grouping}
                onChange={setGroup}
                options={[
                  { value: "rule", label: "By repeat" },
                  { value: "project", label: "By project" },
                ]}
              />
            )}
            <Button variant="primary" size="sm" icon="plus" onClick={() => openRoutineEditor({ kind: "new" })}>
              New routine
            </Button>
          </>
        }
      />
      {routines.length === 0 ? (
        <EmptyState
          icon="repeat"
          title="No routines yet"
          hint="Type one in any add box — “Running every tue wed fri sat sun 7am for 40m” — or open a task and choose Make this a routine."
          className="page__empty"
        />
      ) : (
        groups.map((group) => (firstOf.get(group.key)! >= limit ? null : (
          <section key={group.key} className="routines-page__group" aria-label={group.title}>
            <h2 className="routines-page__heading">
              {group.colour && <span className="routines-page__dot" style={{ background: `var(--color-cat-${group.colour})` }} aria-hidden="true" />}
              {group.title} <span className="routines-page__count">{group.routines.length}</span>
            </h2>
            <ul className="routines-page__list">
              {group.routines.slice(0, limit - firstOf.get(group.key)!).map((routine) => {
                const row = rowModels.get(routine);
                const title = routine.title.trim() || "Untitled";
                const project = routine.projectId ? projects.get(routine.projectId) : undefined;
                return (
                  <li key={routine.id} className="routine-row" data-routine={routine.id}>
                    <button type="button" className="routine-row__main" onClick={() => (row.openId ? openTask(row.openId) : openRoutineEditor({ kind: "edit", routineId: routine.id }))}>
                      <Icon name={routine.paused ? "pause" : "repeat"} />
                      <span className="routine-row__title">{title}</span>
                      <span className="routine-row__rule">{describeRoutine(routine)}</span>
                    </button>
                    <span className={row.state.danger ? "routine-row__state routine-row__state--danger" : "routine-row__state"}>{row.state.text}</span>
                    <span className="routine-row__stats" aria-label={`${row.done} done · ${row.missed} missed in the last 30 days`}>
                      {row.done} done · {row.missed} missed (30 days)
                    </span>
                    {project && (
                      <span className="routine-row__project">
                        <span className="routines-page__dot" style={{ background: `var(--color-cat-${project.colour.key})` }} aria-hidden="true" />
                        {project.name}
                      </span>
                    )}
                    <span className="routine-row__dots" role="img" aria-label={`Recent: ${row.dots.map((d) => `${d.date} ${STATE_TEXT[d.state]}`).join(", ")}`}>
                      {row.dots.map((d) => (
                        <span key={d.date} className={`routine-dot routine-dot--${d.state}`} title={`${d.date}: ${STATE_TEXT[d.state]}`} />
                      ))}
                    </span>
                    <span className="routine-row__actions">
                    <IconButton
                      size="sm"
                      variant="ghost"
                      icon={routine.paused ? "play" : "pause"}
                      label={`${routine.paused ? "Resume" : "Pause"} ${title}`}
                      onClick={() => settleAction(setRoutinePausedAction(engine, routine, !routine.paused), "pause the routine")}
                    />
                    <IconButton size="sm" variant="ghost" icon="edit" label={`Edit ${title}`} onClick={() => openRoutineEditor({ kind: "edit", routineId: routine.id })} />
                    <IconButton
                      size="sm"
                      variant="ghost"
                      icon="trash"
                      label={`Delete ${title}`}
                      onClick={() => settleAction(deleteRoutineAction(engine, routine), "delete the routine")}
                    />
                    </span>
                  </li>
                );
              })}
            </ul>
          </section>
        )))
      )}
    </div>
  );
}
