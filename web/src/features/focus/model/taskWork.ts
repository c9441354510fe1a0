// What the task detail and lists ask of the game and the timer, through the
// tasks' frame port: whether the game is on, "Just 5 minutes", and a task's
// own timer and sessions.
import type { RecordEngine } from "../../../core/data/engine";
import { adhdSettings, readSessions, sessionsOf, startSession } from "../../progress";
import type { TaskWorkPort } from "../../tasks";
import { justFiveMinutes, stopTimerAction } from "./actions";

const report = (what: string) => (error: unknown) => console.error(`Hollyvane: couldn't ${what}`, error);

export const taskWork: TaskWorkPort = {
  game(engine: RecordEngine) {
    const settings = adhdSettings(engine);
    return { on: settings.enabled, inboxXp: settings.inboxXp };
  },
  justFive(engine, taskId) {
    justFiveMinutes(engine, taskId).catch(report("start five minutes"));
  },
  sessions(engine, taskId) {
    return sessionsOf(engine, taskId).map((s) => ({ id: s.id, kind: s.kind, start: s.start, end: s.end }));
  },
  startTimer(engine, taskId) {
    startSession(engine, { taskId, kind: "manual" }).catch(report("start the timer"));
  },
  stopTimer(engine, sessionId) {
    const session = readSessions(engine).find((s) => s.id === sessionId && s.end === null);
    if (session) stopTimerAction(engine, session).catch(report("stop the timer"));
  },
};
