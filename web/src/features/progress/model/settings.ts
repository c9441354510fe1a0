// The two settings groups of the game: `adhd` (the switch and its choices)
// and `game` (the pinned week start, each day's locked quests and the boss
// defeats already shown), both shared by every device of the account.
import type { RecordEngine } from "../../../core/data/engine";
import { boolField, intField, oneOfField, settingsSection, SETTING_TYPE, type Parser } from "../../../core/data/settings";
import { fnv1a32 } from "./hash";

export type Celebrate = "subtle" | "medium" | "big";

export interface AdhdSettings {
  enabled: boolean;
  epoch: number | null;
  celebrate: Celebrate;
  sound: boolean;
  dailyGoal: number;
  weeklyDays: number;
  focusMinutes: number;
  breakMinutes: number;
  drops: boolean;
  quests: boolean;
  capacityHours: number;
  inboxXp: boolean;
}

export const ADHD_ID = "adhd";
export const GAME_ID = "game";

export const ADHD_DEFAULTS: AdhdSettings = {
  enabled: false,
  epoch: null,
  celebrate: "medium",
  sound: false,
  dailyGoal: 0,
  weeklyDays: 4,
  focusMinutes: 25,
  breakMinutes: 5,
  drops: true,
  quests: true,
  capacityHours: 0,
  inboxXp: true,
};

const epochField: Parser<number | null> = (v) => (v === null || (typeof v === "number" && Number.isFinite(v)) ? v : undefined);
const goalField: Parser<number> = (v) => (v === 0 ? 0 : intField(10, 1000)(v));
const capacityField: Parser<number> = (v) =>
  v === 0 || (typeof v === "number" && Number.isFinite(v) && v >= 0.5 && v <= 16) ? v : undefined;

/** The `adhd` group's declaration; the settings page and the focus timer read it from here. */
export const adhdSection = settingsSection<AdhdSettings>(ADHD_ID, ADHD_DEFAULTS, {
  enabled: ["enabled", boolField],
  epoch: ["epoch", epochField],
  celebrate: ["celebrate", oneOfField<Celebrate>(["subtle", "medium", "big"])],
  sound: ["sound", boolField],
  dailyGoal: ["daily_goal", goalField],
  weeklyDays: ["weekly_days", intField(1, 7)],
  focusMinutes: ["focus_minutes", intField(5, 120)],
  breakMinutes: ["break_minutes", intField(1, 60)],
  drops: ["drops", boolField],
  quests: ["quests", boolField],
  capacityHours: ["capacity_hours", capacityField],
  inboxXp: ["inbox_xp", boolField],
});

export function adhdSettings(engine: RecordEngine): AdhdSettings {
  return adhdSection.get(engine);
}

function gameFields(engine: RecordEngine): { readonly [field: string]: unknown } {
  return engine.get(SETTING_TYPE, GAME_ID)?.fields ?? {};
}

const isWeekday = (v: unknown): v is number => typeof v === "number" && Number.isInteger(v) && v >= 0 && v <= 6;

/** The pinned first weekday of game weeks, or null. */
export function pinnedWeekStart(engine: RecordEngine): number | null {
  const v = gameFields(engine).week_start;
  return isWeekday(v) ? v : null;
}

/** "quests_20260314" for 2026-03-14. */
export function questLockField(date: string): string {
  return "quests_" + date.replace(/-/g, "");
}

/** The locked quest ids of a day, or null when the day has no lock. */
export function questLock(fields: { readonly [field: string]: unknown }, date: string): string[] | null {
  const v = fields[questLockField(date)];
  if (!Array.isArray(v)) return null;
  return v.filter((id): id is string => typeof id === "string");
}

export function gameSettingsFields(engine: RecordEngine): { readonly [field: string]: unknown } {
  return gameFields(engine);
}

/** The boss-defeat field's slug: the id's letters and digits, else its hash in base 36. */
export function defeatSlug(taskId: string): string {
  const plain = taskId.toLowerCase().replace(/[^a-z0-9]/g, "");
  return plain.length >= 1 && plain.length <= 56 ? plain : fnv1a32(taskId).toString(36);
}

export function defeatField(taskId: string): string {
  return "defeat_" + defeatSlug(taskId);
}

/** Whether this device's or another's overlay already showed the boss's defeat. */
export function defeatShown(engine: RecordEngine, taskId: string): boolean {
  const v = gameFields(engine)[defeatField(taskId)];
  return v !== undefined && v !== null;
}
