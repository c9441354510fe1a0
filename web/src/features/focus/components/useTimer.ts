// The timer for a component: the current session's state, recomputed every
// second while one is open, and the paused timer while it still holds.
import { useEffect, useState } from "react";
import { useEngine } from "../../../bindings/engineContext";
import type { RecordEngine } from "../../../core/data/engine";
import { adhdSettings, readSessions, type SessionView } from "../../progress";
import { cached, versionsOf } from "../../tasks";
import { pausedStillValid, type PausedTimer } from "../model/prefs";
import { timerState, type Lengths, type TimerState } from "../model/timer";
import { useFocusState } from "./focusStore";

export interface TimerView {
  engine: RecordEngine;
  now: number;
  lengths: Lengths;
  sessions: SessionView[];
  state: TimerState | null;
  paused: PausedTimer | null;
}

export function sessionsOf(engine: RecordEngine): SessionView[] {
  return cached(engine, "focus:sessions", versionsOf(engine, "session"), () => readSessions(engine));
}

/** Re-renders every `ms` while `on`. */
export function useTick(on: boolean, ms = 1000): void {
  const [, setTick] = useState(0);
  useEffect(() => {
    if (!on) return;
    const timer = setInterval(() => setTick((n) => n + 1), ms);
    return () => clearInterval(timer);
  }, [on, ms]);
}

export function useTimer(): TimerView {
  const engine = useEngine();
  const focus = useFocusState();
  const sessions = sessionsOf(engine);
  useTick(sessions.some((s) => s.end === null));
  const now = engine.now();
  const { focusMinutes, breakMinutes } = adhdSettings(engine);
  const lengths = { focusMinutes, breakMinutes };
  return { engine, now, lengths, sessions, state: timerState(sessions, now, lengths), paused: pausedStillValid(focus.paused, sessions) };
}
