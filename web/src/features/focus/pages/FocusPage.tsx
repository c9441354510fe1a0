// The focus room at /focus: one task, one big timer, today's Top 3 and
// sessions. With ADHD mode off it invites the user to turn it on.
import { useEffect, useRef } from "react";
import { Link, useNavigate } from "react-router";
import { useEngine } from "../../../bindings/engineContext";
import type { RecordEngine } from "../../../core/data/engine";
import { localDateOf } from "../../../lib/dates/calendar";
import { formatTime } from "../../../lib/dates/format";
import { formatLength } from "../../../lib/dates/time";
import { isTypingTarget } from "../../../lib/keymap";
import { Button } from "../../../ui/Button";
import { EmptyState } from "../../../ui/EmptyState";
import { Icon } from "../../../ui/Icon";
import { Kbd } from "../../../ui/Kbd";
import { toast } from "../../../ui/toast";
import { useIsPhone } from "../../../ui/useMediaQuery";
import { adhdSettings, startSession, stopSession, useSwitchAdhd, type SessionView } from "../../progress";
import { projectTables, resolveTask, toggleDone, titleOf, type Task } from "../../tasks";
import { applyEndChoice, justFiveMinutes, pauseTimer, resumeTimer, sessionsOfDay, stopToastTitle, taskGone, taskTitle } from "../model/actions";
import { readWhatNext } from "../model/prefs";
import { candidateTasks, topThree } from "../model/ranking";
import { primaryAction, roomKey, roomState, stateWord, tallyText, todayTally, type RoomState } from "../model/room";
import { clockText, endChoices, KINDS, ringFraction, shownMs } from "../model/timer";
import { EndChoices, NotifyPrompt } from "../components/EndChoices";
import { dayOf, openWhatNext, setDay, setPaused, useFocusState } from "../components/focusStore";
import { rankingContext } from "../components/useRanking";
import { TimerRing } from "../components/TimerRing";
import { useTimer, type TimerView } from "../components/useTimer";
import "./FocusPage.css";

const fail = (what: string) => (error: unknown) => console.error(`Hollyvane: couldn't ${what}`, error);

function midnightOf(now: number): number {
  const d = new Date(now);
  d.setHours(0, 0, 0, 0);
  return d.getTime();
}

function clockOf(ms: number): string {
  const d = new Date(ms);
  return formatTime(d.getHours(), d.getMinutes());
}

function useLeave(): () => void {
  const navigate = useNavigate();
  return () => {
    const idx = (window.history.state as { idx?: number } | null)?.idx ?? 0;
    if (idx > 0) void navigate(-1);
    else void navigate("/home");
  };
}

export default function FocusPage() {
  const engine = useEngine();
  const leave = useLeave();
  const enabled = adhdSettings(engine).enabled;
  return (
    <div className="focus-room" role="region" aria-label="Focus">
      <header className="focus-room__header">
        <h1 className="focus-room__title">Focus</h1>
        {enabled && (
          <Button variant="ghost" icon="sparkle" onClick={openWhatNext}>
            What next?
          </Button>
        )}
        <Button variant="secondary" onClick={leave}>
          Leave Focus <Kbd>Esc</Kbd>
        </Button>
      </header>
      {enabled ? <Room leave={leave} /> : <Invitation leave={leave} />}
    </div>
  );
}

function Invitation({ leave }: { leave: () => void }) {
  const switchAdhd = useSwitchAdhd();
  return (
    <EmptyState
      icon="target"
      title="Focus is part of ADHD mode"
      hint="A calm focus timer, Just 5 minutes and What next? — plus XP and coins for finishing things. You can turn it off any time."
      action={
        <div className="focus-room__invite">
          <Button variant="primary" onClick={() => void switchAdhd(true)}>
            Turn on ADHD mode
          </Button>
          <Button variant="secondary" onClick={leave}>
            Back
          </Button>
          <Link to="/settings#adhd-mode">More in Settings</Link>
        </div>
      }
    />
  );
}

/** The task in focus: the running session's, the paused timer's, the day's pick while open, else the first of the Top 3. */
function taskInFocus(engine: RecordEngine, timer: TimerView, pick: string | null, top: readonly Task[]): Task | null {
  const fromId = (id: string | null | undefined) => (id ? resolveTask(engine, id) : null);
  if (timer.state && !timer.state.expired) return fromId(timer.state.session.taskId);
  if (timer.paused) return fromId(timer.paused.taskId);
  const picked = fromId(pick);
  if (picked && !picked.done) return picked;
  return top[0] ?? null;
}

function Room({ leave }: { leave: () => void }) {
  const timer = useTimer();
  const { engine, now, state, paused, lengths } = timer;
  const phone = useIsPhone();
  const focus = useFocusState();
  const today = localDateOf(now);
  const day = dayOf(focus, today);
  const context = rankingContext(engine, readWhatNext());
  const top = topThree(candidateTasks(engine, today), context, day.skip);
  const task = taskInFocus(engine, timer, day.pick, top);
  const room = roomState(state, paused);
  const live = state && !state.expired ? state : null;
  const kind = live ? live.session.kind : paused ? paused.kind : "focus";
  const onBreak = live?.session.kind === "break";

  const start = (k: "focus" | "break" | "five") => {
    setPaused(null);
    if (k === "five" && task) void justFiveMinutes(engine, task.id).catch(fail("start the timer"));
    else startSession(engine, { taskId: task?.id ?? null, kind: k }).catch(fail("start the timer"));
  };
  const pause = () => {
    if (!live) return;
    pauseTimer(engine, live)
      .then((p) => p && setPaused(p))
      .catch(fail("pause the timer"));
  };
  const resume = () => {
    if (!paused) return;
    setPaused(null);
    resumeTimer(engine, paused).catch(fail("resume the timer"));
  };
  const stop = () => {
    const session = live?.session ?? null;
    const pausedTask = paused?.taskId ?? null;
    setPaused(null);
    const taskId = session?.taskId ?? pausedTask;
    if (taskId) setDay({ ...day, pick: taskId });
    if (!session) return;
    const end = engine.now();
    stopSession(engine, session.id, end)
      .then(() => {
        const title = stopToastTitle(session, end);
        if (!title) return;
        const name = taskTitle(engine, session.taskId);
        toast(name ? { title, description: name } : { title });
      })
      .catch(fail("stop the timer"));
  };
  const complete = () => {
    if (!task) return;
    if (paused?.taskId === task.id) setPaused(null);
    if (day.pick === task.id) setDay({ ...day, pick: null });
    const running = live?.session.taskId === task.id ? live.session : null;
    (async () => {
      if (running) await stopSession(engine, running.id);
      await toggleDone(engine, task.id, true);
    })().catch(fail("complete the task"));
  };
  const primary = () => {
    switch (primaryAction(room, state)) {
      case "start":
        return start("focus");
      case "pause":
        return pause();
      case "stop":
        return stop();
      case "resume":
        return resume();
      case "end-choice": {
        if (!live) return;
        const first = endChoices(live.session.kind, live.session.kind === "break" && taskGone(engine, live.session.taskId))[0];
        if (first)
          applyEndChoice(engine, live.session, first.choice)
            .then((outcome) => outcome === "what-next" && openWhatNext())
            .catch(fail("end the timer"));
      }
    }
  };

  const roomRef = useRef<HTMLDivElement>(null);
  const keys = useRef({ primary, leave });
  useEffect(() => {
    keys.current = { primary, leave };
  });
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const target = e.target instanceof Element ? e.target : null;
      const onControl = target !== null && roomRef.current?.contains(target) === true && target.closest("button, a, select, [role=radio], input[type=radio]") !== null;
      const action = roomKey({
        key: e.key,
        modifier: e.ctrlKey || e.metaKey || e.altKey || e.shiftKey,
        typing: isTypingTarget(target),
        modalOpen: document.querySelector("[aria-modal='true']") !== null,
        onControl,
      });
      if (!action) return;
      e.preventDefault();
      e.stopPropagation();
      if (action === "leave") keys.current.leave();
      else keys.current.primary();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  const ringSize = phone ? 232 : 300;
  const clock = live ? clockText(shownMs(live)) : paused ? clockText(paused.remainingMs) : clockText(lengths.focusMinutes * 60_000);
  const fraction = live ? ringFraction(live, lengths) : paused ? paused.remainingMs / Math.max(paused.plannedMs, 1) : 1;
  const midnight = midnightOf(now);
  const todaySessions = sessionsOfDay(engine, midnight);
  const tally = todayTally(todaySessions, midnight, now);
  const hint = room === "running" ? (live?.plannedMs === null ? "stop" : "pause") : room === "paused" ? "resume" : "start";
  const projects = projectTables(engine).liveById;

  return (
    <div className="focus-room__body" ref={roomRef} data-focus-state={room}>
      <section className="focus-room__main">
        <p className="focus-room__caption">{task ? (onBreak ? "On a break from" : "Working on") : "No task picked"}</p>
        <h2 className="focus-room__task">{task ? titleOf(task) : "A free focus block is fine too."}</h2>
        <TimerRing fraction={room === "ended" ? 0 : fraction} size={ringSize} stroke={phone ? 8 : 10} className="timer-ring focus-room__ring">
          <Icon name={KINDS[kind].icon} size={22} />
          <span className="focus-room__clock" data-focus-clock>
            {clock}
          </span>
          <span className="focus-room__word">{stateWord(room, KINDS[kind].label)}</span>
        </TimerRing>
        <RoomButtons room={room} live={live !== null && live.plannedMs !== null} lengths={lengths} task={task} start={start} pause={pause} stop={stop} resume={resume} />
        {room === "ended" && live && (
          <>
            <EndChoices session={live.session} size="lg" />
            <NotifyPrompt />
          </>
        )}
        {task && !task.done && (
          <Button variant="ghost" icon="check" title="Complete the task (the timer on it stops)" onClick={complete}>
            Complete task
          </Button>
        )}
        <p className="focus-room__hint">
          <Kbd>Space</Kbd> {hint} · <Kbd>Esc</Kbd> leave
        </p>
        <Tally blocks={tally.blocks} text={tallyText(tally)} />
      </section>
      <section className="focus-room__side">
        <h2 className="focus-room__heading">Top 3 for today</h2>
        {top.length === 0 ? (
          <p className="focus-room__empty">Nothing open. A free focus block, or a rest?</p>
        ) : (
          <ol className="focus-room__top">
            {top.map((t, i) => (
              <li key={t.id} className="focus-room__top-row" data-top-task={t.id}>
                <span className="focus-room__number">{i + 1}</span>
                <span className="focus-room__top-text">
                  <span className="focus-room__top-title">{titleOf(t)}</span>
                  <span className="focus-room__meta">{topMeta(t, today, (t.projectId && projects.get(t.projectId)?.name) || "Inbox")}</span>
                </span>
                {task?.id === t.id ? (
                  <span className="focus-room__now">Now</span>
                ) : (
                  <Button size="sm" variant="secondary" onClick={() => setDay({ ...day, pick: t.id })}>
                    Pick
                  </Button>
                )}
                <Button size="sm" variant="ghost" onClick={() => setDay({ ...day, skip: [...day.skip, t.id] })}>
                  Swap for another
                </Button>
              </li>
            ))}
          </ol>
        )}
        {day.skip.length > 0 && (
          <Button size="sm" variant="link" onClick={() => setDay({ ...day, skip: [] })}>
            Bring back swapped ({day.skip.length})
          </Button>
        )}
        <h2 className="focus-room__heading">Today’s sessions</h2>
        <SessionList engine={engine} sessions={todaySessions} />
      </section>
    </div>
  );
}

function topMeta(t: Task, today: string, project: string): string {
  const parts: string[] = [];
  if (t.frog) parts.push("Frog");
  if (t.due !== null && t.due < today) parts.push("Overdue");
  else if (t.due === today) parts.push("Due today");
  if (t.priority >= 1 && t.priority <= 3) parts.push(`P${t.priority}`);
  parts.push(project);
  return parts.join(" · ");
}

interface RoomButtonsProps {
  room: RoomState;
  live: boolean;
  lengths: { focusMinutes: number; breakMinutes: number };
  task: Task | null;
  start: (kind: "focus" | "break" | "five") => void;
  pause: () => void;
  stop: () => void;
  resume: () => void;
}

function RoomButtons({ room, live, lengths, task, start, pause, stop, resume }: RoomButtonsProps) {
  if (room === "ended") return null;
  return (
    <div className="focus-room__buttons">
      {room === "idle" && (
        <>
          <Button size="lg" variant="primary" icon="target" onClick={() => start("focus")}>
            Start focus · {lengths.focusMinutes} min
          </Button>
          {task && !task.done && (
            <Button size="lg" variant="secondary" icon="sparkle" onClick={() => start("five")}>
              Just 5 minutes
            </Button>
          )}
          <Button size="lg" variant="ghost" icon="coffee" onClick={() => start("break")}>
            Break · {lengths.breakMinutes} min
          </Button>
        </>
      )}
      {room === "running" && (
        <>
          {live && (
            <Button size="lg" variant="primary" onClick={pause}>
              Pause
            </Button>
          )}
          <Button size="lg" variant="secondary" onClick={stop}>
            Stop
          </Button>
        </>
      )}
      {room === "paused" && (
        <>
          <Button size="lg" variant="primary" onClick={resume}>
            Resume
          </Button>
          <Button size="lg" variant="secondary" onClick={stop}>
            Stop
          </Button>
        </>
      )}
    </div>
  );
}

function Tally({ blocks, text }: { blocks: number; text: string }) {
  const squares = Math.min(blocks, 12);
  return (
    <div className="focus-room__tally" data-focus-tally>
      <span className="focus-room__squares" aria-hidden="true">
        {Array.from({ length: squares }, (_, i) => (
          <span key={i} className="focus-room__square" />
        ))}
        {blocks > 12 && <span>+{blocks - 12}</span>}
      </span>
      <span>{text}</span>
    </div>
  );
}

function SessionList({ engine, sessions }: { engine: RecordEngine; sessions: readonly SessionView[] }) {
  const newest = [...sessions].reverse().slice(0, 12);
  if (newest.length === 0) return null;
  return (
    <ul className="focus-room__sessions">
      {newest.map((s) => (
        <li key={s.id} className="focus-room__session">
          <Icon name={KINDS[s.kind].icon} size={14} />
          <span className="focus-room__session-time">
            {clockOf(s.start)}–{s.end === null ? "" : clockOf(s.end)}
          </span>
          <span className="focus-room__session-title">{s.kind === "break" ? "Break" : (taskTitle(engine, s.taskId) ?? KINDS[s.kind].label)}</span>
          <span className="focus-room__session-length">{s.end === null ? "running" : formatLength((s.end - s.start) / 60_000)}</span>
        </li>
      ))}
    </ul>
  );
}
