// The floating timer that follows the user across pages: running, ended
// (with the end choices) or paused.
import { useNavigate } from "react-router";
import { Button, IconButton } from "../../../ui/Button";
import { Icon } from "../../../ui/Icon";
import { useRootFlag } from "../../../ui/rootFlags";
import { openTask } from "../../tasks";
import { resumeTimer, stopTimerAction, taskTitle } from "../model/actions";
import { clockText, END_MESSAGES, KINDS, ringFraction, shownMs } from "../model/timer";
import { EndChoices, NotifyPrompt } from "./EndChoices";
import { setPaused } from "./focusStore";
import { TimerRing } from "./TimerRing";
import { useTimer } from "./useTimer";
import "./TimerPill.css";

const fail = (what: string) => (error: unknown) => console.error(`Hollyvane: couldn't ${what}`, error);

export interface TimerPillProps {
  /** Whether the page leaves room for it: ADHD mode on, no bottom bar, keyboard or full page of its own. */
  shown: boolean;
}

export function TimerPill({ shown }: TimerPillProps) {
  const { engine, state, paused, lengths } = useTimer();
  const navigate = useNavigate();
  const live = state !== null && !state.expired;
  const visible = shown && (live || (state === null && paused !== null));
  useRootFlag("data-timer", visible);
  if (!visible) return null;

  if (state && live) {
    const { session } = state;
    const kind = KINDS[session.kind];
    const title = taskTitle(engine, session.taskId);
    const subtitle = title ?? (session.kind === "break" ? "Stretch, breathe, drink water" : "No task");
    const clock = clockText(shownMs(state));
    const stop = () => void stopTimerAction(engine, session).catch(fail("stop the timer"));
    if (state.ended) {
      return (
        <section className="timer-pill timer-pill--ended" aria-label="Timer" data-timer-pill="ended">
          <div className="timer-pill__top">
            <TimerRing fraction={0} size={32} stroke={3}>
              <Icon name="check" size={14} />
            </TimerRing>
            <div className="timer-pill__text">
              <strong>{END_MESSAGES[session.kind]}</strong>
              <span className="timer-pill__sub">
                {kind.label}
                {title ? ` · ${title}` : ""} · over by {clock.replace(/^\+/, "")}
              </span>
            </div>
            <IconButton label="Stop timer" icon="close" size="sm" variant="ghost" onClick={stop} />
          </div>
          <EndChoices session={session} size="sm" />
          <NotifyPrompt />
        </section>
      );
    }
    const open = () => {
      if (title && session.taskId) openTask(session.taskId);
      else void navigate("/focus");
    };
    return (
      <section className="timer-pill" aria-label="Timer" data-timer-pill="running">
        <TimerRing fraction={ringFraction(state, lengths)} size={32} stroke={3}>
          <Icon name={kind.icon} size={14} />
        </TimerRing>
        <button type="button" className="timer-pill__open" title={title ? `Open “${title}”` : "Open Focus"} onClick={open}>
          <span className="timer-pill__kind">{kind.label}</span>
          <span className="timer-pill__task">{subtitle}</span>
        </button>
        <span className="timer-pill__clock" aria-label={`${clock} ${state.remainingMs === null ? "elapsed" : "left"}`} data-timer-clock>
          {clock}
        </span>
        <IconButton label="Open Focus" icon="target" size="sm" variant="ghost" onClick={() => void navigate("/focus")} />
        <IconButton label="Stop timer" icon="close" size="sm" variant="ghost" onClick={stop} />
      </section>
    );
  }

  if (!paused) return null;
  const title = taskTitle(engine, paused.taskId);
  return (
    <section className="timer-pill timer-pill--paused" aria-label="Timer" data-timer-pill="paused">
      <span className="timer-pill__text">
        <span className="timer-pill__kind">Paused · {KINDS[paused.kind].label}</span>
        <span className="timer-pill__task">{title ?? "No task"}</span>
      </span>
      <span className="timer-pill__clock">{clockText(paused.remainingMs)}</span>
      <Button
        size="sm"
        variant="secondary"
        onClick={() => {
          setPaused(null);
          resumeTimer(engine, paused).catch(fail("resume the timer"));
        }}
      >
        Resume
      </Button>
      <IconButton label="Drop the paused timer" icon="close" size="sm" variant="ghost" onClick={() => setPaused(null)} />
    </section>
  );
}
