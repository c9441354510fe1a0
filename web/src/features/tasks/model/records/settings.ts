// The `tasks` settings group: one `setting` record with id "tasks".
import type { RecordEngine } from "../../../../core/data/engine";
import { boolField, intField, optionalTextField, settingsSection } from "../../../../core/data/settings";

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

export const TASK_SETTINGS_DEFAULTS: TaskSettings = {
  defaultProject: null,
  defaultPriority: 4,
  defaultDuration: 30,
  todayIncludesOverdue: true,
  showCompletedDays: 7,
  completeChildren: true,
};

/** The group's declaration: field names and the values each accepts. */
export const taskSettingsSection = settingsSection<TaskSettings>(TASK_SETTINGS_ID, TASK_SETTINGS_DEFAULTS, {
  defaultProject: ["default_project", optionalTextField],
  defaultPriority: ["default_priority", intField(1, 4)],
  defaultDuration: ["default_duration", intField(5, 1440)],
  todayIncludesOverdue: ["today_includes_overdue", boolField],
  showCompletedDays: ["show_completed_days", intField(0, 3650)],
  completeChildren: ["complete_children", boolField],
});

/** The defaults overlaid with every stored value that parses. */
export function readTaskSettings(fields: { readonly [field: string]: unknown } | undefined): TaskSettings {
  return taskSettingsSection.read(fields);
}

export function taskSettings(engine: RecordEngine): TaskSettings {
  return taskSettingsSection.get(engine);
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
