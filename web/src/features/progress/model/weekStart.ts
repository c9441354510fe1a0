// Which weekday game weeks start on: the user's choice when they made one,
// else the day pinned for the account, else this browser's language default.
import type { RecordEngine } from "../../../core/data/engine";
import { SETTING_TYPE } from "../../../core/data/settings";
import { weekStartOf } from "../../../lib/dates/format";
import { pinnedWeekStart } from "./settings";

const isWeekday = (v: unknown): v is number => typeof v === "number" && Number.isInteger(v) && v >= 0 && v <= 6;

/** The general setting's weekday, or null while it follows the language. */
export function chosenWeekStart(engine: RecordEngine): number | null {
  const v = engine.get(SETTING_TYPE, "general")?.fields.week_start;
  return isWeekday(v) ? v : null;
}

/** This browser's first day of the week (Monday when unknown). */
export function localeWeekStart(): number {
  const day = weekStartOf("locale");
  return isWeekday(day) ? day : 1;
}

export function gameWeekStart(engine: RecordEngine): number {
  return chosenWeekStart(engine) ?? pinnedWeekStart(engine) ?? localeWeekStart();
}

const WEEKDAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];

/** The settings' note when the pinned day is not this browser's default; null otherwise. */
export function weekStartMessage(engine: RecordEngine, adhd: boolean): string | null {
  if (chosenWeekStart(engine) !== null) return null;
  const pinned = pinnedWeekStart(engine);
  if (pinned === null || pinned === localeWeekStart()) return null;
  const what = adhd ? "Streaks, bosses, recaps and Metrics" : "Metrics";
  return `${what} count weeks from ${WEEKDAYS[pinned]}, the language default of your first device. Pick a day to use one everywhere.`;
}
