// The Time section of the detail: the task's blocks, newest first, and the
// form that adds or edits one.
import { useEffect, useRef, useState } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { runUndoable } from "../../../../core/data/undo";
import { readKey, writeKey } from "../../../../core/storage/access";
import { scopedKey } from "../../../../core/storage/keys";
import { deviceZone, localDateOf } from "../../../../lib/dates/calendar";
import { formatLength } from "../../../../lib/dates/time";
import { Button, DateInput, Icon, Input, Segmented } from "../../../../ui";
import { titleOf } from "../../model/actions/texts";
import { clockLabel } from "../../model/quickAdd/addBox";
import { blockEnd, blockStart, blocksOfTask, type Block } from "../../model/blocks/block";
import { blockDefaults, blockProblem, LENGTH_PROBLEM, validLength, type BlockDraft, type BlockKind } from "../../model/blocks/blockForm";
import { createBlock, deleteBlock, moveBlock, resizeBlock, updateBlock } from "../../model/blocks/blockWrites";
import { blockCountText, blockState, clockOf, dayLabel, detailLength, spentMinutes } from "../../model/blocks/texts";
import type { RecordEngine } from "../../../../core/data/engine";
import { cx } from "../../../../ui/cx";
import { FOCUS_KIND_LABELS, focusSessionsText, refreshEvery, runningClock, TIMER_TITLE } from "../../model/detail/focusTexts";
import { NO_CALENDAR, projectCalendarOf, resolveCalendar, taskCalendarValue } from "../../model/records/calendarTarget";
import type { Task } from "../../model/records/task";
import { useCalendarDefaults, useTaskCalendars, type TaskCalendar } from "../calendarAccess";
import { useWork } from "../framePort";
import { TimeField } from "../dates/TimeField";
import { useClock } from "../list/useClock";

const OPEN_KEY = "ticket.time";
const STATE_LABEL = { past: "Done", now: "Now", upcoming: "Upcoming" } as const;

/** The engine's now, read again every `every` ms. */
function useTicker(engine: RecordEngine, every: number): number {
  const [now, setNow] = useState(() => engine.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(engine.now()), every);
    return () => clearInterval(timer);
  }, [engine, every]);
  return now;
}

/** Where a block's item goes: none while the task stays off the calendars, else its own, the task's, the default, the primary. */
function useBlockCalendar(task: Task): (block: Block) => TaskCalendar | null {
  const engine = useEngineRecords();
  const calendars = useTaskCalendars();
  const settings = useCalendarDefaults();
  const projectCalendar = projectCalendarOf(engine);
  return (block) => {
    if (task.calendarId === NO_CALENDAR) return null;
    const id = resolveCalendar(taskCalendarValue(task, projectCalendar, block), settings.defaultCalendarId, calendars);
    return id === null ? null : (calendars.find((c) => c.id === id) ?? null);
  };
}

export function TimeSection({ task }: { task: Task }) {
  const engine = useEngineRecords();
  const clock = useClock(engine);
  const zone = deviceZone();
  const work = useWork();
  const calendarOf = useBlockCalendar(task);
  const [showSessions, setShowSessions] = useState(false);
  const sessions = (work?.sessions(engine, task.id) ?? []).filter((s) => s.kind !== "break");
  const timer = sessions.find((s) => s.end === null && s.kind === "manual") ?? null;
  const [open, setOpen] = useState(() => readKey(scopedKey(OPEN_KEY)) === "open");
  const [form, setForm] = useState<{ block: Block | null } | null>(null);
  const addButton = useRef<HTMLButtonElement | null>(null);
  const blocks = blocksOfTask(engine, task.id, zone);
  const blockRunning = blocks.some((b) => blockState(b, clock.now, zone) === "now");
  const now = useTicker(engine, refreshEvery(timer !== null, blockRunning));
  const sessionMinutes = sessions.reduce((sum, s) => sum + Math.max(0, (s.end ?? now) - s.start) / 60_000, 0);
  const newestFirst = [...blocks].sort((a, b) => blockStart(b, zone) - blockStart(a, zone));

  const toggle = (next: boolean) => {
    setOpen(next);
    writeKey(scopedKey(OPEN_KEY), next ? "open" : "closed");
  };

  const summary =
    blocks.length === 0
      ? "No blocks yet"
      : `${spentMinutes(blocks, clock.now, zone) > 0 ? `${detailLength(spentMinutes(blocks, clock.now, zone))} spent` : "Nothing spent yet"} · ${blockCountText(blocks.length)}`;

  const remove = (block: Block) => {
    void runUndoable(engine, "Block deleted", (view) => deleteBlock(view, block), { description: titleOf(task) }).catch((error: unknown) =>
      console.error("Hollyvane: couldn't delete the block", error),
    );
  };

  const showForm = open && (form !== null || blocks.length === 0);

  return (
    <section className="task-time" aria-label="Time">
      <div className="task-time__head">
        <Button variant="ghost" size="sm" icon={open ? "chevron-down" : "chevron-right"} aria-expanded={open} onClick={() => toggle(!open)}>
          Time
        </Button>
        <span className="task-time__summary">{summary}</span>
        {timer && work && (
          <Button variant="ghost" size="sm" icon="stop" title={TIMER_TITLE} onClick={() => work.stopTimer(engine, timer.id)}>
            {runningClock(now - timer.start)}
          </Button>
        )}
        <Button
          ref={addButton}
          variant="ghost"
          size="sm"
          icon="plus"
          onClick={() => {
            toggle(true);
            setForm({ block: null });
          }}
        >
          Add block
        </Button>
      </div>
      {open && blocks.length > 0 && (
        <ul className="task-time__blocks" aria-label="Work blocks">
          {newestFirst.map((block) => {
            const state = blockState(block, clock.now, zone);
            return (
              <li key={block.id} className="task-time__block">
                <Icon name={state === "past" ? "check" : state === "now" ? "play" : "clock"} />
                <span>{STATE_LABEL[state]}</span>
                <span>
                  {dayLabel(block.date, clock.today)}, {clockOf(blockStart(block, zone))} – {clockOf(blockEnd(block, zone))}
                </span>
                <span className="task-time__length">{formatLength(block.duration)}</span>
                <BlockCalendar calendar={calendarOf(block)} />
                <Button variant="ghost" size="sm" icon="edit" aria-label="Edit block" onClick={() => setForm({ block })} />
                <Button variant="ghost" size="sm" icon="trash" aria-label="Delete block" onClick={() => remove(block)} />
              </li>
            );
          })}
        </ul>
      )}
      {showForm && (
        <BlockForm
          key={form?.block?.id ?? "new"}
          task={task}
          block={form?.block ?? null}
          now={clock.now}
          onDone={() => {
            // The form's buttons go away with it: keep the focus in the section.
            setForm(null);
            addButton.current?.focus();
          }}
          canCancel={form !== null && (form.block !== null || blocks.length > 0)}
        />
      )}
      {work && (
        <div className="task-time__timer">
          <span className="task-time__summary">{TIMER_TITLE}</span>
          {timer ? (
            <Button variant="secondary" size="sm" icon="stop" onClick={() => work.stopTimer(engine, timer.id)}>
              Stop {runningClock(now - timer.start)}
            </Button>
          ) : (
            <Button variant="secondary" size="sm" icon="play" onClick={() => work.startTimer(engine, task.id)}>
              Start timer
            </Button>
          )}
        </div>
      )}
      {sessions.length > 0 && (
        <div className="task-time__sessions">
          <Button
            variant="ghost"
            size="sm"
            icon={showSessions ? "chevron-down" : "chevron-right"}
            aria-expanded={showSessions}
            title="Timer and focus sessions: focus aids, not time spent"
            onClick={() => setShowSessions(!showSessions)}
          >
            {focusSessionsText(sessions.length, sessionMinutes)}
          </Button>
          {showSessions && (
            <ul aria-label="Focus sessions">
              {[...sessions].reverse().map((s) => (
                <li key={s.id} className="task-time__block">
                  <span>{FOCUS_KIND_LABELS[s.kind]}</span>
                  <span>
                    {dayLabel(localDateOf(s.start), clock.today)}, {clockOf(s.start)}
                    {s.end !== null && ` – ${clockOf(s.end)}`}
                  </span>
                  <span className="task-time__length">{s.end === null ? "running" : detailLength((s.end - s.start) / 60_000)}</span>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </section>
  );
}

function BlockCalendar({ calendar }: { calendar: TaskCalendar | null }) {
  if (!calendar) return null;
  const name = calendar.summary || calendar.id;
  return (
    <span className="task-time__calendar" title={`On the “${name}” calendar`}>
      <span
        className={cx("task-time__square", calendar.paint.patterned && "is-dashed")}
        style={{ borderColor: calendar.paint.edge, background: calendar.paint.patterned ? "transparent" : calendar.paint.color }}
        aria-hidden="true"
      />
      {name}
    </span>
  );
}

interface BlockFormProps {
  task: Task;
  block: Block | null;
  now: number;
  canCancel: boolean;
  onDone: () => void;
}

function BlockForm({ task, block, now, canCancel, onDone }: BlockFormProps) {
  const engine = useEngineRecords();
  const [draft, setDraft] = useState<BlockDraft>(() =>
    block ? { kind: "plan", date: block.date, time: block.time, duration: block.duration } : blockDefaults("plan", now),
  );
  const zone = block?.tz ?? null;
  const problem = blockProblem(draft, engine.now(), zone);
  const label = block ? "Edit block" : "Add block";

  const setKind = (kind: BlockKind) => setDraft(block ? { ...draft, kind } : blockDefaults(kind, engine.now()));

  const save = () => {
    if (problem) return;
    const description = `${dayLabel(draft.date, localDateOf(engine.now()))} ${clockLabel(draft.time)} · ${formatLength(draft.duration)} · ${titleOf(task)}`;
    const title = block ? "Block changed" : draft.kind === "worked" ? "Time added" : "Block added";
    void runUndoable(
      engine,
      title,
      async (view) => {
        if (!block) return createBlock(view, task.id, { date: draft.date, time: draft.time, duration: draft.duration });
        if (block.synthetic) {
          // One write stores the synthetic block with both changes.
          await updateBlock(view, block, { date: draft.date, time: draft.time, tz: block.tz ?? deviceZone(), duration: draft.duration });
          return;
        }
        await moveBlock(view, block, { date: draft.date, time: draft.time, tz: block.tz });
        await resizeBlock(view, block, draft.duration);
      },
      { description },
    )
      .then(onDone)
      .catch((error: unknown) => console.error("Hollyvane: couldn't save the block", error));
  };

  return (
    <form
      className="task-time__form"
      aria-label={label}
      onSubmit={(e) => {
        e.preventDefault();
        save();
      }}
    >
      <Segmented<BlockKind>
        label="When"
        value={draft.kind}
        onChange={setKind}
        options={[
          { value: "plan", label: "Plan ahead", title: "A block on the calendar: it counts as time spent as it runs" },
          { value: "worked", label: "Worked earlier", title: "Work already done: counts as time spent at once" },
        ]}
      />
      <label className="task-time__field">
        Date
        <DateInput value={draft.date} max={draft.kind === "worked" ? localDateOf(engine.now()) : undefined} onCommit={(date) => setDraft({ ...draft, date })} />
      </label>
      <TimeField label="Start" value={draft.time} onCommit={(time) => setDraft({ ...draft, time })} size="sm" />
      <label className="task-time__field">
        Length
        <Input
          type="number"
          min={5}
          max={1440}
          step={5}
          value={Number.isFinite(draft.duration) ? String(draft.duration) : ""}
          onChange={(e) => setDraft({ ...draft, duration: e.target.value === "" ? Number.NaN : Number(e.target.value) })}
          aria-invalid={!validLength(draft.duration)}
        />
        min
      </label>
      {problem && (
        <p className="task-time__problem" role={problem === LENGTH_PROBLEM ? "alert" : "status"}>
          {problem}
        </p>
      )}
      <div className="task-time__buttons">
        {canCancel && (
          <Button variant="ghost" size="sm" onClick={onDone}>
            Cancel
          </Button>
        )}
        <Button type="submit" variant="primary" size="sm" disabled={problem !== null}>
          {block ? "Save" : "Add"}
        </Button>
      </div>
    </form>
  );
}
