// The texts of reminder lists, the picker's select values and its custom
// amounts. null means the default applies; [] means none.
import { MAX_REMINDER_MINUTES, MAX_REMINDERS, normalizeReminders, type Reminder } from "./reminders";

/** A single pop-up reminder at one of these minutes is a preset. */
export const REMINDER_PRESETS: readonly number[] = [0, 5, 10, 15, 30, 60, 1440];

export type ReminderUnit = 1 | 60 | 1440;
export const REMINDER_UNITS: readonly { unit: ReminderUnit; label: string }[] = [
  { unit: 1, label: "min before" },
  { unit: 60, label: "hours before" },
  { unit: 1440, label: "days before" },
];

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;

/** "At start", "2 days before", "1 hour before", "10 min before", "1 h 30 min before". */
export function reminderLabel(minutes: number): string {
  if (minutes === 0) return "At start";
  if (minutes % 1440 === 0) return `${plural(minutes / 1440, "day")} before`;
  if (minutes % 60 === 0) return `${plural(minutes / 60, "hour")} before`;
  if (minutes < 60) return `${minutes} min before`;
  return `${Math.floor(minutes / 60)} h ${minutes % 60} min before`;
}

function oneLabel(r: Reminder): string {
  return r.method === "email" ? `${reminderLabel(r.minutes)} (email)` : reminderLabel(r.minutes);
}

/** "No reminders", or the labels of the normalised list joined by ", ". */
export function reminderListLabel(list: readonly Reminder[]): string {
  const normal = normalizeReminders(list) ?? [];
  return normal.length === 0 ? "No reminders" : normal.map(oneLabel).join(", ");
}

/** Inside default labels: "none", or the list label without " before". */
export function shortReminderList(list: readonly Reminder[]): string {
  const normal = normalizeReminders(list) ?? [];
  return normal.length === 0 ? "none" : reminderListLabel(normal).replaceAll(" before", "");
}

/** The label of the default choice for an item: the settings' list, else the calendar's. */
export function itemDefaultLabel(settings: readonly Reminder[] | null, calendar: readonly Reminder[] | null | undefined): string {
  if (settings !== null) return `Default (${shortReminderList(settings)})`;
  if (calendar) return `Calendar default (${shortReminderList(calendar)})`;
  return "Calendar default";
}

/** The label of the settings row's default choice. */
export function settingsDefaultLabel(calendar: readonly Reminder[] | null | undefined): string {
  return calendar ? `Calendar default (${shortReminderList(calendar)})` : "Calendar default";
}

export type ReminderSelect = "default" | "none" | "custom" | `${number}`;

export function reminderSelectValue(list: readonly Reminder[] | null): ReminderSelect {
  if (list === null) return "default";
  const normal = normalizeReminders(list) ?? [];
  if (normal.length === 0) return "none";
  const only = normal[0] as Reminder;
  if (normal.length === 1 && only.method === "popup" && REMINDER_PRESETS.includes(only.minutes)) return `${only.minutes}`;
  return "custom";
}

/** The list a choice stands for; custom has none of its own. */
export function reminderFromSelect(value: Exclude<ReminderSelect, "custom">): Reminder[] | null {
  if (value === "default") return null;
  if (value === "none") return [];
  return [{ minutes: Number(value), method: "popup" }];
}

/** Minutes as an amount of days, hours or minutes, the largest unit that divides them. */
export function splitMinutes(minutes: number): { amount: number; unit: ReminderUnit } {
  if (minutes > 0 && minutes % 1440 === 0) return { amount: minutes / 1440, unit: 1440 };
  if (minutes > 0 && minutes % 60 === 0) return { amount: minutes / 60, unit: 60 };
  return { amount: minutes, unit: 1 };
}

/** Amount × unit in minutes, when it is an integer 0..40320; else null. */
export function joinMinutes(amount: number, unit: ReminderUnit): number | null {
  const minutes = amount * unit;
  return Number.isInteger(minutes) && minutes >= 0 && minutes <= MAX_REMINDER_MINUTES ? minutes : null;
}

/** The largest amount a unit allows. */
export function maxAmount(unit: ReminderUnit): number {
  return Math.floor(MAX_REMINDER_MINUTES / unit);
}

/**
 * How many digits the amount field takes: three, or as many as the stored
 * amount has, so a stored 1001 minutes shows whole instead of being cut.
 */
export function amountDigits(stored: number): number {
  return Math.max(3, String(stored).length);
}

/** A changed unit keeps the amount, capped at 28 days. */
export function changeUnit(minutes: number, to: ReminderUnit): number {
  return Math.min(MAX_REMINDER_MINUTES, splitMinutes(minutes).amount * to);
}

const ADD_ORDER = [10, 30, 60, 1440, 0, 5, 15];

/** The reminder "Add reminder" adds, or null once the list is full. */
export function nextReminder(list: readonly Reminder[]): Reminder | null {
  if (list.length >= MAX_REMINDERS) return null;
  const used = new Set(list.filter((r) => r.method === "popup").map((r) => r.minutes));
  return { minutes: ADD_ORDER.find((m) => !used.has(m)) ?? 120, method: "popup" };
}

/** What choosing custom reports for an empty list: the fallback, else one pop-up at 30 minutes. */
export function customStart(fallback: readonly Reminder[] | null | undefined): Reminder[] {
  return fallback && fallback.length > 0 ? [...fallback] : [{ minutes: 30, method: "popup" }];
}
