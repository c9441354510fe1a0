// The ranking context a component uses: today, the stored What next options
// and the minutes one point takes; and the ranked suggestions themselves.
import type { RecordEngine } from "../../../core/data/engine";
import { localDateOf } from "../../../lib/dates/calendar";
import { sizeTimes } from "../../metrics";
import { gameData } from "../../progress";
import { projectTables, type Task } from "../../tasks";
import { readWhatNext, type WhatNextOptions } from "../model/prefs";
import { candidateTasks, suggestionReasons, whatNextRanking, type RankingContext } from "../model/ranking";
import { currentSession } from "../model/timer";
import { sessionsOf } from "./useTimer";

export function rankingContext(engine: RecordEngine, options: WhatNextOptions): RankingContext {
  const now = engine.now();
  return { today: localDateOf(now), minutes: options.minutes, energy: options.energy, minutesPerPoint: sizeTimes(gameData(engine), now).minutesPerPoint };
}

/** The open tasks ranked for What next, without the one a running focus session is on. */
export function rankedForWhatNext(engine: RecordEngine, context: RankingContext): Task[] {
  const running = currentSession(sessionsOf(engine));
  const runningTask = running && running.kind !== "break" ? running.taskId : null;
  return whatNextRanking(
    candidateTasks(engine, context.today).filter((t) => t.id !== runningTask),
    context,
  );
}

export interface Suggestion {
  task: Task;
  /** The project's name, or "Inbox". */
  where: string;
  reasons: string[];
}

/** What next's suggestions with the options stored on this device, best first. */
export function whatNextSuggestions(engine: RecordEngine, options: WhatNextOptions = readWhatNext()): Suggestion[] {
  const context = rankingContext(engine, options);
  const projects = projectTables(engine).liveById;
  return rankedForWhatNext(engine, context).map((task) => ({
    task,
    where: (task.projectId && projects.get(task.projectId)?.name) || "Inbox",
    reasons: suggestionReasons(task, context),
  }));
}
