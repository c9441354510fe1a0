// The timer read from the synced sessions: the current session, its planned
// length, what is left, the clock text, the ring, and what each kind offers
// once its time is up.
import type { IconName } from "../../../ui";
import type { SessionKind, SessionView } from "../../progress";

export interface KindInfo {
  label: string;
  icon: IconName;
}

export const KINDS: Record<SessionKind, KindInfo> = {
  five: { label: "Just 5 minutes", icon: "sparkle" },
  focus: { label: "Focus", icon: "target" },
  break: { label: "Break", icon: "coffee" },
  manual: { label: "Timer", icon: "clock" },
};

/** The lengths the account chose, in minutes. */
export interface Lengths {
  focusMinutes: number;
  breakMinutes: number;
}

const MINUTE = 60_000;

/** A kind's default length in ms; a manual timer has none. */
export function defaultMs(kind: SessionKind, lengths: Lengths): number | null {
  if (kind === "five") return 5 * MINUTE;
  if (kind === "focus") return lengths.focusMinutes * MINUTE;
  if (kind === "break") return lengths.breakMinutes * MINUTE;
  return null;
}

/** The session's planned length in ms: its own plan, else its kind's default. */
export function plannedMsOf(session: Pick<SessionView, "kind" | "planned">, lengths: Lengths): number | null {
  if (session.kind === "manual") return null;
  return session.planned !== null ? session.planned * MINUTE : defaultMs(session.kind, lengths);
}

export interface TimerState {
  session: SessionView;
  plannedMs: number | null;
  elapsedMs: number;
  remainingMs: number | null;
  ended: boolean;
  closeAt: number | null;
  expired: boolean;
}

/** The open session with the latest start (a later one in the list wins a tie), or null. */
export function currentSession(sessions: readonly SessionView[]): SessionView | null {
  let current: SessionView | null = null;
  for (const s of sessions) if (s.end === null && (current === null || s.start >= current.start)) current = s;
  return current;
}

export function timerState(sessions: readonly SessionView[], now: number, lengths: Lengths): TimerState | null {
  const session = currentSession(sessions);
  if (!session) return null;
  const plannedMs = plannedMsOf(session, lengths);
  const elapsedMs = Math.max(0, now - session.start);
  const remainingMs = plannedMs === null ? null : plannedMs - elapsedMs;
  const closeAt = plannedMs === null ? null : session.start + 3 * plannedMs;
  return {
    session,
    plannedMs,
    elapsedMs,
    remainingMs,
    ended: remainingMs !== null && remainingMs <= 0,
    closeAt,
    expired: closeAt !== null && now >= closeAt,
  };
}

/** "25:00", "1:02:03", "+1:01" once over time. */
export function clockText(ms: number): string {
  const over = ms < 0;
  const s = over ? Math.floor(-ms / 1000) : Math.ceil(ms / 1000);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const sec = String(s % 60).padStart(2, "0");
  const text = h > 0 ? `${h}:${String(m).padStart(2, "0")}:${sec}` : `${m}:${sec}`;
  return over ? `+${text}` : text;
}

/** What the clock shows: the time left with a plan, else the time elapsed. */
export function shownMs(state: TimerState): number {
  return state.remainingMs ?? state.elapsedMs;
}

/** The share of the ring still lit: 1 without a plan. */
export function ringFraction(state: TimerState, lengths: Lengths): number {
  if (state.plannedMs === null || state.remainingMs === null) return 1;
  const base = Math.max(state.plannedMs, defaultMs(state.session.kind, lengths) ?? 0);
  if (base <= 0) return 0;
  return Math.max(0, Math.min(1, state.remainingMs / base));
}

export type EndChoice = "keep-going" | "stop" | "break" | "done" | "back";

export interface EndOption {
  choice: EndChoice;
  label: string;
}

/** The choices once time is up, primary first; `taskGone` when a break's task is done or trashed. */
export function endChoices(kind: SessionKind, taskGone = false): EndOption[] {
  switch (kind) {
    case "five":
      return [
        { choice: "keep-going", label: "Keep going" },
        { choice: "stop", label: "Stop here" },
      ];
    case "focus":
      return [
        { choice: "break", label: "Take a break" },
        { choice: "done", label: "Done" },
      ];
    case "break":
      return [
        { choice: "back", label: taskGone ? "Pick the next one" : "Back to it" },
        { choice: "stop", label: "Stop" },
      ];
    case "manual":
      return [{ choice: "stop", label: "Stop" }];
  }
}

export const END_MESSAGES: Record<SessionKind, string> = {
  five: "Five minutes done. That counts.",
  focus: "Focus block done. Nice work.",
  break: "Break’s over. Ready when you are.",
  manual: "Timer running.",
};

/** The key a page remembers so one ending is noticed once: "id:kind:plannedMs". */
export function noticeKey(state: TimerState): string {
  return `${state.session.id}:${state.session.kind}:${state.plannedMs ?? ""}`;
}

/** How long after the end a notification still makes sense. */
export const NOTICE_WINDOW_MS = 120_000;

/** Whether an ended timer is still recent enough to notify about. */
export function withinNoticeWindow(state: TimerState): boolean {
  return state.ended && state.remainingMs !== null && -state.remainingMs <= NOTICE_WINDOW_MS;
}
