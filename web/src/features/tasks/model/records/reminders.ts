// Reminder lists as stored on tasks, routines and events: minutes before the
// start and a method. null means the default applies; [] means none.

export type ReminderMethod = "popup" | "email";

export interface Reminder {
  minutes: number;
  method: ReminderMethod;
}

/** 28 days. */
export const MAX_REMINDER_MINUTES = 40320;
export const MAX_REMINDERS = 5;

function isReminder(value: unknown): value is Reminder {
  if (typeof value !== "object" || value === null) return false;
  const r = value as Record<string, unknown>;
  return (
    typeof r.minutes === "number" &&
    Number.isInteger(r.minutes) &&
    r.minutes >= 0 &&
    r.minutes <= MAX_REMINDER_MINUTES &&
    (r.method === "popup" || r.method === "email")
  );
}

/** The checked list: sorted by minutes (email before popup), without duplicates, at most five; null when not a list. */
export function normalizeReminders(value: unknown): Reminder[] | null {
  if (!Array.isArray(value)) return null;
  const list = value
    .filter(isReminder)
    .map((r) => ({ minutes: r.minutes, method: r.method }))
    .sort((a, b) => a.minutes - b.minutes || (a.method === b.method ? 0 : a.method === "email" ? -1 : 1));
  const out: Reminder[] = [];
  for (const r of list) {
    const prev = out[out.length - 1];
    if (prev && prev.minutes === r.minutes && prev.method === r.method) continue;
    out.push(r);
    if (out.length === MAX_REMINDERS) break;
  }
  return out;
}

/** Equal when both are null, or both lists are equal once normalised. */
export function sameReminders(a: unknown, b: unknown): boolean {
  return JSON.stringify(normalizeReminders(a)) === JSON.stringify(normalizeReminders(b));
}
