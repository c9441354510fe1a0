// The `tasks` settings group: one `setting` record with id "tasks".
import type { RecordEngine } from "../../data/engine";

export interface TaskSettings {
  /** null: the Inbox. */
  defaultProject: string | null;
  defaultPriority: number;
  defaultDuration: number;
  todayIncludesOverdue: boolean;
  showCompletedDays: number;
  completeChildren: boolean;
}

export const TASK_SETTINGS_ID = "tasks";

export const TASK_SETTINGS_DEFAULTS: Readonly<TaskSettings> = {
  defaultProject: null,
  defaultPriority: 4,
  defaultDuration: 30,
  todayIncludesOverdue: true,
  showCompletedDays: 7,
  completeChildren: true,
};

type Parser<T> = (value: unknown) => T | undefined;

const bool: Parser<boolean> = (v) => (typeof v === "boolean" ? v : undefined);
const int =
  (min: number, max: number): Parser<number> =>
  (v) =>
    typeof v === "number" && Number.isInteger(v) && v >= min && v <= max ? v : undefined;
const optionalText: Parser<string | null> = (v) => (v === null || (typeof v === "string" && v !== "") ? v : undefined);

/** Settings key → (record field, parser). */
export const TASK_SETTINGS_SCHEMA: { [K in keyof TaskSettings]: [string, Parser<TaskSettings[K]>] } = {
  defaultProject: ["default_project", optionalText],
  defaultPriority: ["default_priority", int(1, 4)],
  defaultDuration: ["default_duration", int(5, 1440)],
  todayIncludesOverdue: ["today_includes_overdue", bool],
  showCompletedDays: ["show_completed_days", int(0, 3650)],
  completeChildren: ["complete_children", bool],
};

/** The defaults overlaid with every stored value that parses. */
export function readTaskSettings(fields: { readonly [field: string]: unknown } | undefined): TaskSettings {
  const out: TaskSettings = { ...TASK_SETTINGS_DEFAULTS };
  if (!fields) return out;
  for (const key of Object.keys(TASK_SETTINGS_SCHEMA) as (keyof TaskSettings)[]) {
    const [field, parse] = TASK_SETTINGS_SCHEMA[key];
    if (!Object.prototype.hasOwnProperty.call(fields, field)) continue;
    const value = parse(fields[field]);
    if (value !== undefined) (out as unknown as Record<string, unknown>)[key] = value;
  }
  return out;
}

export function taskSettings(engine: RecordEngine): TaskSettings {
  return readTaskSettings(engine.get("setting", TASK_SETTINGS_ID)?.fields);
}

/** When the one-time routine migration first finished, or null. */
export function routinesMigratedAt(engine: RecordEngine): number | null {
  const v = engine.get("setting", TASK_SETTINGS_ID)?.fields.routines_at;
  return typeof v === "number" && Number.isFinite(v) ? v : null;
}

/** Settings-page choices for the default duration and completed-task days, with the current value. */
export function durationChoices(current: number): number[] {
  return [...new Set([15, 30, 45, 60, 90, 120, current])].sort((a, b) => a - b);
}

export function completedDayChoices(current: number): number[] {
  return [...new Set([0, 1, 7, 30, 90, 365, current])].sort((a, b) => a - b);
}

export function completedDaysLabel(days: number): string {
  if (days === 0) return "Don’t show";
  if (days === 1) return "Last day";
  if (days === 365) return "Last year";
  return `Last ${days} days`;
}
