// The editors of the user's own items: a task, a block, a routine
// occurrence and a local event. Every change is written at once.
import { useState, type ReactNode } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { runUndoable } from "../../../../core/data/undo";
import { minutesOfDay } from "../../../../lib/dates/time";
import { Button } from "../../../../ui/Button";
import { Select } from "../../../../ui/Input";
import { Switch } from "../../../../ui/Switch";
import { TaskCheck, type Priority } from "../../../../ui/TaskCheck";
import {
  allBlocks,
  blocksOfTask,
  createBlock,
  deleteBlock,
  describeRoutine,
  dueFields,
  calendarTarget,
  openRoutineEditor,
  moveBlock,
  NO_CALENDAR,
  projectCalendarOf,
  projectTables,
  rescheduleOccurrence,
  resizeBlock,
  resolveCalendar,
  resolveTask,
  routineOf,
  setBlockCalendar,
  setTaskDone,
  skipOccurrence,
  taskCalendarValue,
  taskSettings,
  type Block,
  type Reminder,
  type Task,
} from "../../../tasks";
import type { PaintedCalendar } from "../../model/calendarList";
import { EVENT_TYPE, eventFromRecord } from "../../model/events";
import { dayLabel, minuteText } from "../../model/labels";
import { blocksSummary } from "../../model/panel";
import type { CalendarSettings } from "../../model/settings";
import { CalendarSelect, DateField, LengthField, ReminderSelect, Row, TextField, TimeField } from "./fields";

export interface RecordEditorContext {
  calendars: readonly PaintedCalendar[];
  settings: CalendarSettings;
  zone: string | null;
  today: string;
  now: number;
  onNavigate: (path: string) => void;
  onClose: () => void;
}

export const DELETED_TEXT = "This item was deleted.";

function Header({ title, children }: { title: string; children?: ReactNode }) {
  return (
    <div className="cal-editor__header">
      <h2 className="cal-editor__title">{title}</h2>
      {children}
    </div>
  );
}

export function Deleted({ title }: { title: string }) {
  return (
    <>
      <Header title={title} />
      <p className="cal-editor__note">{DELETED_TEXT}</p>
    </>
  );
}

const write = (promise: Promise<unknown>): void => {
  promise.catch((error: unknown) => console.error("Hollyvane: couldn't save the change", error));
};

function toggleDone(engine: RecordEngine, task: Task): void {
  const done = !task.done;
  write(runUndoable(engine, done ? "Task completed" : "Task reopened", (view) => setTaskDone(view, task.id, done), { description: task.title.trim() || "Untitled" }));
}

/** The target calendar's own reminders, for the default's label and the custom start. */
function calendarRemindersFor(ctx: RecordEditorContext, calendarValue: string | null): Reminder[] | undefined {
  const id = resolveCalendar(calendarValue, ctx.settings.defaultCalendarId, ctx.calendars);
  return ctx.calendars.find((c) => c.id === id)?.default_reminders;
}

/** A task, from the panel. */
export function TaskEditor({ id, ctx }: { id: string; ctx: RecordEditorContext }) {
  const engine = useEngineRecords();
  const task = resolveTask(engine, id);
  const [scheduling, setScheduling] = useState(false);
  if (!task || task.deletedAt !== null) return <Deleted title="Task" />;
  const project = task.projectId ? projectTables(engine).liveById.get(task.projectId) : undefined;
  const parent = task.parentId ? resolveTask(engine, task.parentId) : null;
  const blocks = blocksOfTask(engine, task.id, ctx.zone);
  const summary = blocksSummary(blocks, ctx.now, ctx.today, ctx.zone);
  const calendarValue = task.calendarId;
  const target = calendarTarget({ task: task.calendarId, project: project?.calendarId ?? null }, ctx.settings.defaultCalendarId, ctx.calendars);
  const set = (fields: Record<string, unknown>) => write(engine.set("task", task.id, fields));
  return (
    <>
      <Header title="Task">
        <Switch checked={task.done} label="Done" onChange={() => toggleDone(engine, task)} />
        <Button size="xs" variant="ghost" title="Open the whole task" onClick={() => ctx.onNavigate(`/task/${encodeURIComponent(task.id)}`)}>
          Open
        </Button>
      </Header>
      <TextField label="Task name" value={task.title} autoFocus onSave={(title) => set({ title })} />
      {parent && <p className="cal-editor__note">In {parent.title.trim() || "Untitled"}</p>}
      {task.resumeNote && <p className="cal-editor__note">Where I left off: {task.resumeNote}</p>}
      <Row label="Due">
        <DateField label="Due" clearable value={task.due} onCommit={(date) => set(dueFields(date))} />
      </Row>
      <Row label="Blocks">
        <span className="cal-editor__text">{summary ?? "None yet: drag it onto the grid, or schedule one."}</span>
        <Button size="xs" variant="link" onClick={() => setScheduling(true)}>
          Schedule a block…
        </Button>
      </Row>
      {scheduling && <ScheduleBlock task={task} ctx={ctx} onDone={() => setScheduling(false)} />}
      <Row label="Calendar">
        <CalendarSelect value={calendarValue} calendars={ctx.calendars} defaultCalendarId={ctx.settings.defaultCalendarId} allowNone onChange={(v) => set({ calendar_id: v })} />
      </Row>
      {target.value !== NO_CALENDAR && (
        <Row label="Reminder">
          <ReminderSelect
            value={task.reminders}
            settingsDefault={ctx.settings.defaultReminders}
            calendarDefault={calendarRemindersFor(ctx, target.value)}
            onChange={(reminders) => set({ reminders })}
          />
        </Row>
      )}
      <TextField label="Description" multiline placeholder="Add a description…" value={task.description} onSave={(description) => set({ description })} />
    </>
  );
}

/** A small form that books a block for a task. */
function ScheduleBlock({ task, ctx, onDone }: { task: Task; ctx: RecordEditorContext; onDone: () => void }) {
  const engine = useEngineRecords();
  const [date, setDate] = useState(task.due ?? ctx.today);
  const [time, setTime] = useState("09:00");
  const [length, setLength] = useState(task.duration ?? taskSettings(engine).defaultDuration);
  const add = (): void => {
    const text = `Block added · ${dayLabel(date, ctx.today)} ${minuteText(minutesOfDay(time))}`;
    write(runUndoable(engine, text, (view) => createBlock(view, task.id, { date, time, duration: length, tz: ctx.zone }), { description: task.title.trim() || "Untitled" }));
    onDone();
  };
  return (
    <div className="cal-editor__schedule">
      <DateField label="Date" value={date} onCommit={(d) => d && setDate(d)} />
      <TimeField label="Start" value={time} onCommit={setTime} />
      <LengthField label="Length" value={length} onCommit={setLength} />
      <Button size="sm" variant="primary" onClick={add}>
        Add
      </Button>
    </div>
  );
}

function findBlock(engine: RecordEngine, id: string, zone: string | null): Block | undefined {
  return allBlocks(engine, zone).find((b) => b.id === id);
}

/** A block of a task. */
export function BlockEditor({ id, ctx }: { id: string; ctx: RecordEditorContext }) {
  const engine = useEngineRecords();
  const block = findBlock(engine, id, ctx.zone);
  const task = block ? resolveTask(engine, block.taskId) : null;
  if (!block || !task || task.deletedAt !== null) return <Deleted title="Block" />;
  const lookup = projectCalendarOf(engine);
  const projectValue = task.projectId !== null ? lookup(task.projectId) : null;
  const taskValue = taskCalendarValue(task, lookup);
  const offCalendars = taskValue === NO_CALENDAR && !block.calendarId;
  const inherited = resolveCalendar(taskValue, ctx.settings.defaultCalendarId, ctx.calendars);
  const inheritedName = ctx.calendars.find((c) => c.id === inherited)?.summary ?? "default";
  const fromProject = !task.calendarId && projectValue !== null;
  const move = (to: { date?: string; time?: string }) =>
    write(moveBlock(engine, block, { date: to.date ?? block.date, time: to.time ?? block.time, tz: ctx.zone }));
  return (
    <>
      <Header title={block.synthetic ? "Block (from its time)" : "Block"}>
        <Switch checked={task.done} label="Done" onChange={() => toggleDone(engine, task)} />
      </Header>
      <p className="cal-editor__task">
        <TaskCheck size="sm" done={task.done} priority={task.priority as Priority} label={task.title.trim() || "Untitled"} onToggle={() => toggleDone(engine, task)} />
        <span dir="auto">{task.title.trim() || "Untitled"}</span>
      </p>
      {task.due && (
        <Row label="Due">
          <span className="cal-editor__text">{dayLabel(task.due, ctx.today)}</span>
        </Row>
      )}
      <Row label="Date">
        <DateField label="Date" value={block.date} onCommit={(date) => date && move({ date })} />
      </Row>
      <Row label="Start">
        <TimeField label="Start" value={block.time} onCommit={(time) => move({ time })} />
      </Row>
      <Row label="Length">
        <LengthField label="Length" value={block.duration} onCommit={(m) => write(resizeBlock(engine, block, m))} />
      </Row>
      <Row label="Calendar">
        {offCalendars ? (
          <p className="cal-editor__note">
            Not on Google Calendar: its {task.calendarId === NO_CALENDAR ? "task" : "project"} is set to stay off calendars.
          </p>
        ) : ctx.calendars.length > 0 ? (
          <Select aria-label="Calendar" value={block.calendarId ?? ""} onChange={(e) => write(setBlockCalendar(engine, block, e.currentTarget.value || null))}>
            <option value="">
              The task’s ({inheritedName}
              {fromProject ? ", from its project" : ""})
            </option>
            {ctx.calendars
              .filter((c) => c.writable)
              .map((c) => (
                <option key={c.id} value={c.id}>
                  {c.summary || c.id}
                </option>
              ))}
          </Select>
        ) : null}
      </Row>
      <div className="cal-editor__actions">
        <Button size="sm" variant="ghost" onClick={() => ctx.onNavigate(`/task/${encodeURIComponent(task.id)}`)}>
          Open task
        </Button>
        <Button
          size="sm"
          variant="danger-ghost"
          onClick={() => {
            write(runUndoable(engine, `Removed a block of ${task.title.trim() || "a task"}`, (view) => deleteBlock(view, block)));
            ctx.onClose();
          }}
        >
          Remove block
        </Button>
      </div>
    </>
  );
}

/** One occurrence of a routine, with its time slot. */
export function OccurrenceEditor({ id, ctx }: { id: string; ctx: RecordEditorContext }) {
  const engine = useEngineRecords();
  const task = resolveTask(engine, id);
  const routine = task ? routineOf(engine, task) : undefined;
  if (!task || task.deletedAt !== null || task.skipped) return <Deleted title="Routine" />;
  const slot = task.slot;
  const title = task.title.trim() || "Untitled";
  const reschedule = (message: string, change: Parameters<typeof rescheduleOccurrence>[2]) =>
    write(runUndoable(engine, message, (view) => rescheduleOccurrence(view, task, change), { description: title }));
  return (
    <>
      <Header title="Routine">
        <Switch checked={task.done} label="Done" onChange={() => toggleDone(engine, task)} />
      </Header>
      <p className="cal-editor__task">{title}</p>
      <p className="cal-editor__note">
        Part of {routine?.title.trim() || "a routine"}
        {routine && ` · ${describeRoutine(routine)}`}
      </p>
      <Row label="Date">
        <DateField label="Date" value={task.due} onCommit={(date) => date && reschedule(`Moved to ${dayLabel(date, ctx.today)}`, { date })} />
      </Row>
      {slot && (
        <>
          <Row label="Start">
            <TimeField label="Start" value={slot.time} onCommit={(time) => reschedule("Time changed", { time })} />
          </Row>
          <Row label="Length">
            <LengthField label="Length" value={slot.duration} onCommit={(duration) => reschedule("Length changed", { duration })} />
          </Row>
        </>
      )}
      <div className="cal-editor__actions">
        <Button size="sm" variant="ghost" onClick={() => ctx.onNavigate(`/task/${encodeURIComponent(task.id)}`)}>
          Open
        </Button>
        {routine && (
          <>
            <Button
              size="sm"
              variant="ghost"
              onClick={() => {
                ctx.onClose();
                openRoutineEditor({ kind: "edit", routineId: routine.id, occurrenceId: task.id });
              }}
            >
              Edit routine
            </Button>
            <Button
              size="sm"
              variant="ghost"
              onClick={() => {
                ctx.onClose();
                openRoutineEditor({ kind: "duplicate", routineId: routine.id });
              }}
            >
              Duplicate
            </Button>
          </>
        )}
        {!task.done && (
          <Button
            size="sm"
            variant="danger-ghost"
            onClick={() => {
              write(runUndoable(engine, `Skipped ${title}`, (view) => skipOccurrence(view, task)));
              ctx.onClose();
            }}
          >
            Skip this one
          </Button>
        )}
      </div>
    </>
  );
}

/** The user's own event. */
export function EventEditor({ id, ctx }: { id: string; ctx: RecordEditorContext }) {
  const engine = useEngineRecords();
  const record = engine.get(EVENT_TYPE, id);
  if (!record || !isLive(record)) return <Deleted title="Event" />;
  const event = eventFromRecord(record);
  const set = (fields: Record<string, unknown>) => write(engine.set(EVENT_TYPE, id, fields));
  const reminders: Reminder[] | null = event.reminders;
  return (
    <>
      <Header title="Event">
        <Switch
          checked={event.time === null}
          label="All day"
          onChange={(allDay) => set(allDay ? { time: null } : { time: "09:00", tz: ctx.zone })}
        />
      </Header>
      <TextField label="Event title" placeholder="Event title" value={event.title} autoFocus onSave={(title) => set({ title })} />
      <Row label="Date">
        <DateField label="Date" value={event.date} onCommit={(date) => date && set({ date })} />
      </Row>
      {event.time !== null && (
        <>
          <Row label="Time">
            <TimeField label="Time" value={event.time} onCommit={(time) => set({ time, tz: ctx.zone })} />
          </Row>
          <Row label="Duration">
            <LengthField label="Duration" value={event.duration ?? 60} onCommit={(duration) => set({ duration })} />
          </Row>
        </>
      )}
      <Row label="Calendar">
        <CalendarSelect value={event.calendarId} calendars={ctx.calendars} defaultCalendarId={ctx.settings.defaultCalendarId} allowNone={false} onChange={(v) => set({ calendar_id: v })} />
      </Row>
      <Row label="Reminder">
        <ReminderSelect
          value={reminders}
          settingsDefault={ctx.settings.defaultReminders}
          calendarDefault={calendarRemindersFor(ctx, event.calendarId)}
          onChange={(list) => set({ reminders: list })}
        />
      </Row>
      <TextField label="Description" multiline placeholder="Add a description…" value={event.description} onSave={(description) => set({ description })} />
      <div className="cal-editor__actions">
        <Button
          size="sm"
          variant="danger-ghost"
          onClick={() => {
            write(runUndoable(engine, `Deleted ${event.title.trim() || "event"}`, (view) => view.remove(EVENT_TYPE, id)));
            ctx.onClose();
          }}
        >
          Delete event
        </Button>
      </div>
    </>
  );
}
