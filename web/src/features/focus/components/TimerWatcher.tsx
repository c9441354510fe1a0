// Mounted once at the app root: closes a forgotten timer at its plan, drops
// a paused timer another session replaced, and raises the end notification.
import { useEffect, useRef } from "react";
import { closeExpired, taskTitle } from "../model/actions";
import { pausedStillValid } from "../model/prefs";
import { END_MESSAGES, KINDS, noticeKey, withinNoticeWindow } from "../model/timer";
import { focusStore, loadFocusState, setPaused } from "./focusStore";
import { raiseNotice } from "./notify";
import { useTimer } from "./useTimer";

export function TimerWatcher({ adhd }: { adhd: boolean }) {
  const { engine, state, sessions } = useTimer();
  const closed = useRef(new Set<string>());
  const noticed = useRef(new Set<string>());

  useEffect(() => loadFocusState(engine.now()), [engine]);

  // Read from the store, not this render: the keys may have loaded just now.
  useEffect(() => {
    const kept = focusStore.get().paused;
    if (kept && !pausedStillValid(kept, sessions)) setPaused(null);
  }, [sessions]);

  useEffect(() => {
    if (!state?.expired || closed.current.has(state.session.id)) return;
    closed.current.add(state.session.id);
    closeExpired(engine, state).catch((error: unknown) => console.error("Hollyvane: couldn't close the timer", error));
  }, [engine, state]);

  useEffect(() => {
    if (!state?.ended) return;
    const key = noticeKey(state);
    if (noticed.current.has(key)) return;
    noticed.current.add(key);
    if (!adhd || !withinNoticeWindow(state)) return;
    const { kind, taskId } = state.session;
    const title = taskTitle(engine, taskId);
    raiseNotice(END_MESSAGES[kind], title ? `${KINDS[kind].label} · ${title}` : KINDS[kind].label, key);
  }, [adhd, engine, state]);

  return null;
}
