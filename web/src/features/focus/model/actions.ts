// What the timer does to the synced sessions: settle concurrent starts,
// close a forgotten timer, pause and resume, stop with what was logged, the
// end choices, and "Just 5 minutes".
import type { RecordEngine } from "../../../core/data/engine";
import { runUndoable } from "../../../core/data/undo";
import { formatLength } from "../../../lib/dates/time";
import { focusedMinutes, openSessions, readSessions, startSession, stopSession, type SessionView } from "../../progress";
import { boardColumns, boardOf, columnOf, moveToColumn, resolveTask, runAction, taskActionHooks, titleOf, type Task } from "../../tasks";
import type { PausedTimer } from "./prefs";
import { currentSession, type EndChoice, type TimerState } from "./timer";

/**
 * Two devices starting timers offline both leave their session open. Every
 * device closes the earlier ones at the latest one's start, so they all write
 * the same end and converge on one open session.
 */
export async function settleOpenSessions(engine: RecordEngine): Promise<number> {
  const open = openSessions(engine);
  const latest = currentSession(open);
  if (!latest || open.length < 2) return 0;
  let closed = 0;
  for (const s of open) {
    if (s.id === latest.id) continue;
    await engine.set("session", s.id, { end: Math.max(s.start, latest.start) });
    closed++;
  }
  return closed;
}

/** A timer left running three times its plan is closed at its plan: it records no more than that. */
export async function closeExpired(engine: RecordEngine, state: TimerState): Promise<boolean> {
  if (!state.expired || state.plannedMs === null) return false;
  await stopSession(engine, state.session.id, state.session.start + state.plannedMs);
  return true;
}

/** Pauses a running timer with a plan: stops its session and returns what to keep on this device. */
export async function pauseTimer(engine: RecordEngine, state: TimerState): Promise<PausedTimer | null> {
  if (state.plannedMs === null || state.remainingMs === null) return null;
  const at = engine.now();
  const paused: PausedTimer = {
    kind: state.session.kind,
    taskId: state.session.taskId,
    remainingMs: Math.max(0, state.remainingMs),
    plannedMs: state.plannedMs,
    at,
  };
  await stopSession(engine, state.session.id, at);
  return paused;
}

/** Starts a session of the paused kind and task, planned for what was left. */
export function resumeTimer(engine: RecordEngine, paused: PausedTimer): Promise<string> {
  return startSession(engine, { taskId: paused.taskId, kind: paused.kind, planned: paused.remainingMs / 60_000 });
}

/** Minutes of focus a stopped session logged, rounded; 0 for a break. */
export function loggedMinutes(session: SessionView, end: number): number {
  if (session.kind === "break") return 0;
  return Math.round(focusedMinutes([{ ...session, end }], -Infinity, Infinity, end));
}

/** The toast after a stop: "Logged 25 min", or "Timer stopped" when nothing rounds to a minute; none for a break. */
export function stopToastTitle(session: SessionView, end: number): string | null {
  if (session.kind === "break") return null;
  const minutes = loggedMinutes(session, end);
  return minutes > 0 ? `Logged ${formatLength(minutes)}` : "Timer stopped";
}

/** The task's title when it still exists, else null. */
export function taskTitle(engine: RecordEngine, taskId: string | null): string | null {
  if (taskId === null) return null;
  const task = resolveTask(engine, taskId);
  return task ? titleOf(task) : null;
}

/** A break's task is gone once it is done or trashed. */
export function taskGone(engine: RecordEngine, taskId: string | null): boolean {
  if (taskId === null) return false;
  const task = resolveTask(engine, taskId);
  return !task || task.done || task.deletedAt !== null;
}

/** Stops the timer as one undoable change with the "Timer stopped" toast. */
export async function stopTimerAction(engine: RecordEngine, session: SessionView): Promise<void> {
  const title = taskTitle(engine, session.taskId);
  await runUndoable(engine, "Timer stopped", (view) => stopSession(view, session.id), title ? { description: title } : {});
}

export type EndOutcome = "done" | "what-next";

/** Runs an end choice; "what-next" when the caller should open What next. */
export async function applyEndChoice(engine: RecordEngine, session: SessionView, choice: EndChoice): Promise<EndOutcome> {
  switch (choice) {
    case "keep-going":
      await engine.set("session", session.id, { kind: "focus", planned: null });
      return "done";
    case "break":
      await startSession(engine, { taskId: session.taskId, kind: "break" });
      return "done";
    case "back":
      if (session.taskId === null || taskGone(engine, session.taskId)) {
        await stopSession(engine, session.id);
        return session.taskId === null ? "done" : "what-next";
      }
      await startSession(engine, { taskId: session.taskId, kind: "focus" });
      return "done";
    case "stop":
    case "done":
      await stopSession(engine, session.id);
      return "done";
  }
}

/** The task's first doing column, when it is not in one already and not done. */
function doingColumnFor(engine: RecordEngine, task: Task) {
  if (task.done) return undefined;
  const columns = boardColumns(engine, boardOf(engine, task));
  if (columnOf(task, columns)?.kind === "doing") return undefined;
  return columns.find((c) => c.kind === "doing");
}

/**
 * "Just 5 minutes": a five-minute session on the task and, when it isn't being
 * worked on yet, a move to its first doing column; one undoable change.
 */
export async function justFiveMinutes(engine: RecordEngine, taskId: string): Promise<boolean> {
  const task = resolveTask(engine, taskId);
  if (!task || task.deletedAt !== null) return false;
  const hooks = taskActionHooks();
  const mark = hooks.gameMark?.(engine);
  return runAction(
    engine,
    async (view) => {
      await startSession(view, { taskId: task.id, kind: "five" });
      const column = doingColumnFor(view, task);
      if (column) await moveToColumn(view, task, column);
    },
    () => {
      const title = "Started — 5 minutes, that’s all";
      const plain = titleOf(task);
      return hooks.completionToast?.(engine, mark, title, plain, []) ?? { title, description: plain };
    },
  );
}

/** Sessions of the local day from `midnight`: started since, or still running into it. */
export function sessionsOfDay(engine: RecordEngine, midnight: number): SessionView[] {
  return readSessions(engine).filter((s) => s.start >= midnight || s.end === null || s.end > midnight);
}

