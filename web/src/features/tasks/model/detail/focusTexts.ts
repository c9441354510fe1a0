// The Time section's texts for the focus timer and its sessions, which help
// focus but are not time spent.
import { detailLength } from "../blocks/texts";

export type FocusKind = "five" | "focus" | "break" | "manual";

export const FOCUS_KIND_LABELS: Record<FocusKind, string> = { five: "5 minutes", focus: "Focus", break: "Break", manual: "Timer" };

export const TIMER_TITLE = "Focus timer — doesn’t add to time spent";

/** A running time: "0:42", "12:05", "1:02:09". */
export function runningClock(ms: number): string {
  const total = Math.max(0, Math.floor(ms / 1000));
  const h = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const s = String(total % 60).padStart(2, "0");
  return h > 0 ? `${h}:${String(m).padStart(2, "0")}:${s}` : `${m}:${s}`;
}

/** The toggle over the sessions: "Focus sessions · 3 · 1 h 5 min", or "· < 1 min" for a few seconds. */
export function focusSessionsText(count: number, minutes: number): string {
  return `Focus sessions · ${count} · ${detailLength(minutes)}`;
}

/** How often the section redraws: every second while a timer runs, every 30 s while a block runs, else with the minute. */
export function refreshEvery(timerRunning: boolean, blockRunning: boolean): number {
  return timerRunning ? 1000 : blockRunning ? 30_000 : 60_000;
}
