// The optional properties: shown when they hold a value, or all of them
// after the toggle, whose state is kept per device.
import { useState } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { readKey, writeKey } from "../../../../core/storage/access";
import { scopedKey } from "../../../../core/storage/keys";
import { Button, DateInput, Input, Select, Switch } from "../../../../ui";
import { editRoutineAction } from "../../model/actions/routineActions";
import { settleAction } from "../../model/actions/taskActions";
import { heldProperties, moreFieldsText, parentCandidates, reminderReachable, shownProperties, xpHint, type ReminderReach } from "../../model/detail/properties";
import { blocksOfTask } from "../../model/blocks/block";
import { NO_CALENDAR, projectCalendarOf, resolveCalendar, taskCalendarValue } from "../../model/records/calendarTarget";
import { noXpOf, xpChoiceOf, type XpChoice } from "../../model/records/effort";
import { deviceZone } from "../../../../lib/dates/calendar";
import { useCalendarDefaults, useTaskCalendars } from "../calendarAccess";
import { gameOf, useSprints } from "../framePort";
import { CommitSelect } from "./CommitSelect";
import { liveTaskTree } from "../../model/liveTree";
import { projectTables, liveTasks } from "../../model/records/queries";
import type { Reminder } from "../../model/records/reminders";
import { isOccurrence, type Task } from "../../model/records/task";
import { ensureTask, routineOf } from "../../model/routines";
import { setParent } from "../../model/writes/structure";
import { CalendarPicker } from "../projects/CalendarPicker";
import { ReminderPicker } from "../reminders/ReminderPicker";
import { useReminderDefault } from "../reminders/useReminderDefault";

const MORE_KEY = "ticket.moreFields";

type Edit = (fields: Record<string, unknown>, patch: Record<string, unknown>) => void;

/** What the reminder's reach depends on: a time, the target calendar, and the done-tasks setting. */
function useReminderReach(task: Task): ReminderReach {
  const engine = useEngineRecords();
  const calendars = useTaskCalendars();
  const settings = useCalendarDefaults();
  const timed = task.slot !== null || blocksOfTask(engine, task.id, deviceZone()).length > 0;
  const value = taskCalendarValue(task, projectCalendarOf(engine));
  const calendar = value === NO_CALENDAR ? NO_CALENDAR : resolveCalendar(value, settings.defaultCalendarId, calendars);
  return { timed, calendar, removeDone: settings.doneTasks === "remove" };
}

export function OptionalProperties({ task, edit, scoped }: { task: Task; edit: Edit; scoped: boolean }) {
  const engine = useEngineRecords();
  const [expanded, setExpanded] = useState(() => readKey(scopedKey(MORE_KEY)) === "1");
  const archived = task.projectId !== null && projectTables(engine).liveById.get(task.projectId)?.archivedAt != null;
  const reminderDefault = useReminderDefault(task);
  const reach = useReminderReach(task);
  const game = gameOf(engine);
  const sprints = useSprints();
  const offer = { sprint: sprints !== null, reminder: !archived && reminderReachable(task, reach), xp: game.on };
  const held = heldProperties(task, offer);
  const shown = shownProperties(held, expanded, offer);
  const toggleText = moreFieldsText(held, expanded, offer);
  const inInbox = task.projectId === null || !projectTables(engine).liveById.has(task.projectId);

  // Calendar and reminders of an occurrence belong to its routine: they change for all of them.
  const writeSeries = (fields: Record<string, unknown>, changes: { calendarId?: string | null; reminders?: Reminder[] | null }) => {
    const routine = isOccurrence(task) ? routineOf(engine, task) : undefined;
    if (routine) settleAction(editRoutineAction(engine, routine, changes, "all", task), "change the routine");
    else settleAction(engine.set("task", task.id, fields), "change the task");
  };

  // Not a routine's field: an occurrence keeps it as its own, stored first when virtual.
  const writeOwn = (fields: Record<string, unknown>) =>
    settleAction(
      (async () => {
        const stored = await ensureTask(engine, task);
        await engine.set("task", stored.id, fields);
      })(),
      "change the task",
    );

  return (
    <>
      {shown.map((p) => {
        switch (p) {
          case "parent":
            return task.virtual ? null : <ParentProperty key={p} task={task} />;
          case "start":
            return (
              <div key={p} className="task-detail__prop">
                <span>Start date</span>
                <div className="task-detail__prop-row">
                  <DateInput
                    size="sm"
                    aria-label="Start date"
                    value={task.start ?? ""}
                    max={task.due ?? undefined}
                    onCommit={(date) => writeOwn({ start: date === "" ? null : date })}
                  />
                  {task.start !== null && (
                    <Button variant="ghost" size="sm" onClick={() => writeOwn({ start: null })}>
                      Clear start date
                    </Button>
                  )}
                </div>
              </div>
            );
          case "calendar":
            return (
              <div key={p} className="task-detail__prop">
                <span>Calendar</span>
                {archived ? (
                  <span className="task-detail__prop-hint">Not on the calendar while the project is archived</span>
                ) : (
                  <CalendarPicker label="Calendar" value={task.calendarId} onChange={(calendarId) => writeSeries({ calendar_id: calendarId }, { calendarId })} />
                )}
              </div>
            );
          case "reminder":
            return (
              <div key={p} className="task-detail__prop">
                <span>Reminder</span>
                <ReminderPicker
                  value={task.reminders}
                  defaultLabel={reminderDefault.label}
                  fallback={reminderDefault.fallback}
                  onChange={(reminders) => writeSeries({ reminders }, { reminders })}
                />
              </div>
            );
          case "sprint": {
            const choices = sprints?.(engine, task) ?? [];
            const gone = task.sprintId !== null && !choices.some((c) => c.id === task.sprintId);
            return (
              <label key={p} className="task-detail__prop">
                <span>Sprint</span>
                <Select size="sm" aria-label="Sprint" value={task.sprintId ?? ""} onChange={(e) => writeOwn({ sprint_id: e.target.value === "" ? null : e.target.value })}>
                  <option value="">Backlog</option>
                  {gone && <option value={task.sprintId!}>A past sprint</option>}
                  {choices.map((c) => (
                    <option key={c.id} value={c.id}>
                      {c.label}
                    </option>
                  ))}
                </Select>
              </label>
            );
          }
          case "frog":
            return (
              <div key={p} className="task-detail__prop">
                <span>Frog</span>
                {/* Off is null: a task that never was a frog and one that stopped being one read alike. */}
                <Switch checked={task.frog} onChange={(frog) => edit({ frog: frog ? true : null }, { frog })} label="🐸 the one you’re dreading" />
              </div>
            );
          case "xp": {
            const choice = xpChoiceOf(task.noXp);
            return (
              <label key={p} className="task-detail__prop">
                <span>XP</span>
                <CommitSelect
                  label="XP"
                  value={choice}
                  deferred={scoped}
                  onCommit={(v) => {
                    const noXp = noXpOf(v as XpChoice);
                    edit({ no_xp: noXp }, { noXp });
                  }}
                >
                  <option value="default">Default</option>
                  <option value="earn">Earns XP</option>
                  <option value="none">No XP</option>
                </CommitSelect>
                <span className="task-detail__prop-hint">{xpHint(choice, inInbox, game.inboxXp)}</span>
              </label>
            );
          }
        }
      })}
      {toggleText && (
        <Button
          variant="link"
          size="sm"
          className="task-detail__more"
          onClick={() => {
            writeKey(scopedKey(MORE_KEY), expanded ? "0" : "1");
            setExpanded(!expanded);
          }}
        >
          {toggleText}
        </Button>
      )}
    </>
  );
}

function ParentProperty({ task }: { task: Task }) {
  const engine = useEngineRecords();
  const [picking, setPicking] = useState(false);
  const [query, setQuery] = useState("");
  const tree = liveTaskTree(engine);
  const parent = task.parentId === null ? undefined : tree.byId.get(task.parentId);
  const projects = projectTables(engine).liveById;
  const move = (parentId: string | null) => {
    setPicking(false);
    setQuery("");
    settleAction(setParent(engine, task, parentId), "move the task");
  };
  const candidates = picking ? parentCandidates(liveTasks(engine), task, new Set(tree.descendants(task.id).map((d) => d.id)), query) : [];
  return (
    <div className="task-detail__prop">
      <span>Parent</span>
      <div className="task-detail__prop-row">
        {parent ? (
          <>
            <span className="task-detail__prop-text">{parent.title || "Untitled"}</span>
            <Button variant="ghost" size="sm" onClick={() => setPicking(!picking)}>
              Change
            </Button>
            <Button variant="ghost" size="sm" title="Make it a top-level task" onClick={() => move(null)}>
              Move out
            </Button>
          </>
        ) : (
          <Button variant="ghost" size="sm" onClick={() => setPicking(!picking)}>
            Make subtask of…
          </Button>
        )}
      </div>
      {picking && (
        <div className="task-detail__picker">
          <Input
            size="sm"
            autoFocus
            aria-label="Find the parent task…"
            placeholder="Find the parent task…"
            value={query}
            onChange={(e) => setQuery(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Escape") setPicking(false);
            }}
          />
          {candidates.length === 0 ? (
            <span className="task-detail__prop-hint">No matching open tasks.</span>
          ) : (
            <ul role="listbox" aria-label="Parent tasks to pick">
              {candidates.map((c) => (
                <li key={c.id}>
                  <button type="button" className="task-detail__pick" onClick={() => move(c.id)}>
                    <span>{c.title || "Untitled"}</span>
                    <span className="task-detail__prop-hint">{c.projectId === null ? "Inbox" : (projects.get(c.projectId)?.name ?? "Inbox")}</span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </div>
  );
}
