// Reminder lists in words, and the choices of the editors' reminder select.
import { normalizeReminders, type Reminder } from "../../tasks";

export const REMINDER_PRESETS = [0, 5, 10, 15, 30, 60, 1440] as const;

function unit(n: number, word: string): string {
  return `${n} ${word}${n === 1 ? "" : "s"}`;
}

export function reminderLabel(r: Reminder): string {
  const m = r.minutes;
  let text: string;
  if (m === 0) text = "At start";
  else if (m % 1440 === 0) text = `${unit(m / 1440, "day")} before`;
  else if (m % 60 === 0) text = `${unit(m / 60, "hour")} before`;
  else if (m < 60) text = `${m} min before`;
  else text = `${Math.floor(m / 60)} h ${m % 60} min before`;
  return r.method === "email" ? `${text} (email)` : text;
}

export function reminderListLabel(list: readonly Reminder[]): string {
  const normal = normalizeReminders(list) ?? [];
  return normal.length === 0 ? "No reminders" : normal.map(reminderLabel).join(", ");
}

function shortList(list: readonly Reminder[]): string {
  return list.length === 0 ? "none" : reminderListLabel(list).replaceAll(" before", "");
}

/** The default's label for an item: the settings' list, else the target calendar's own defaults. */
export function reminderDefaultLabel(settingsDefault: readonly Reminder[] | null, calendarDefault: readonly Reminder[] | null | undefined): string {
  if (settingsDefault) return `Default (${shortList(settingsDefault)})`;
  if (calendarDefault) return `Calendar default (${shortList(calendarDefault)})`;
  return "Calendar default";
}

export type ReminderChoice = "default" | "none" | "custom" | `${number}`;

export function reminderChoice(list: readonly Reminder[] | null): ReminderChoice {
  if (list === null) return "default";
  if (list.length === 0) return "none";
  const only = list.length === 1 ? list[0]! : null;
  if (only && only.method === "popup" && (REMINDER_PRESETS as readonly number[]).includes(only.minutes)) return `${only.minutes}`;
  return "custom";
}

/** The list a choice stands for; "custom" keeps the current list. */
export function listOfChoice(choice: ReminderChoice, current: readonly Reminder[] | null): Reminder[] | null {
  if (choice === "default") return null;
  if (choice === "none") return [];
  if (choice === "custom") return current ? [...current] : null;
  return [{ minutes: Number(choice), method: "popup" }];
}
