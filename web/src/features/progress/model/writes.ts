// The game's few writes besides rewards: a day's quest lock, the weekly boss
// and the pinned week start.
import type { RecordEngine } from "../../../core/data/engine";
import { SETTING_TYPE } from "../../../core/data/settings";
import { liveTasks, type Task } from "../../tasks";
import { GAME_ID, gameSettingsFields, pinnedWeekStart, questLock, questLockField } from "./settings";

/** Locks a day's quests, unless the list is empty or the day already has a lock. Resolves with whether it wrote. */
export async function lockQuests(engine: RecordEngine, date: string, ids: readonly string[]): Promise<boolean> {
  if (ids.length === 0 || questLock(gameSettingsFields(engine), date) !== null) return false;
  await engine.set(SETTING_TYPE, GAME_ID, { [questLockField(date)]: [...ids] });
  return true;
}

/** Makes the task the boss of the week (null clears it), taking the title from every other open task of that week. */
export async function setBoss(engine: RecordEngine, task: Task | null, week: string): Promise<void> {
  for (const t of liveTasks(engine)) {
    if (t.bossWeek === week && !t.done && t.id !== task?.id) await engine.set("task", t.id, { boss_week: null });
  }
  if (task && task.bossWeek !== week) await engine.set("task", task.id, { boss_week: week });
}

/** Pins the week start for the account once, so every device counts weeks alike. */
export async function pinWeekStart(engine: RecordEngine, day: number): Promise<boolean> {
  if (pinnedWeekStart(engine) !== null) return false;
  await engine.set(SETTING_TYPE, GAME_ID, { week_start: day });
  return true;
}
