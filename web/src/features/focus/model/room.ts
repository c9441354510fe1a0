// The focus page's readings: its state, the primary action of each state,
// today's tally, and when its keys may act.
import { formatLength } from "../../../lib/dates/time";
import { focusedMinutes, type SessionView } from "../../progress";
import type { PausedTimer } from "./prefs";
import type { TimerState } from "./timer";

export type RoomState = "idle" | "running" | "paused" | "ended";

export function roomState(state: TimerState | null, paused: PausedTimer | null): RoomState {
  if (state && !state.expired) return state.ended ? "ended" : "running";
  return paused ? "paused" : "idle";
}

export type PrimaryAction = "start" | "pause" | "stop" | "resume" | "end-choice";

/** What Space does in each state. */
export function primaryAction(room: RoomState, state: TimerState | null): PrimaryAction {
  if (room === "idle") return "start";
  if (room === "paused") return "resume";
  if (room === "ended") return "end-choice";
  return state?.plannedMs === null ? "stop" : "pause";
}

/** The word under the clock. */
export function stateWord(room: RoomState, kindLabel: string): string {
  if (room === "idle") return "Ready";
  if (room === "paused") return "Paused";
  if (room === "ended") return "Time’s up";
  return kindLabel;
}

export interface Tally {
  blocks: number;
  breaks: number;
  minutes: number;
}

/** Today's focus blocks (focus and five), breaks, and focused minutes since midnight. */
export function todayTally(today: readonly SessionView[], midnight: number, now: number): Tally {
  return {
    blocks: today.filter((s) => s.kind === "focus" || s.kind === "five").length,
    breaks: today.filter((s) => s.kind === "break").length,
    minutes: focusedMinutes(today, midnight, now, now),
  };
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** "Today: 2 focus blocks · 1 break · 50 min focused". */
export function tallyText(tally: Tally): string {
  const parts = `Today: ${plural(tally.blocks, "focus block", "focus blocks")} · ${plural(tally.breaks, "break", "breaks")}`;
  return Math.round(tally.minutes) >= 1 ? `${parts} · ${formatLength(tally.minutes)} focused` : parts;
}

export interface KeyContext {
  key: string;
  modifier: boolean;
  typing: boolean;
  modalOpen: boolean;
  /** The focus is on a button, link, radio or select inside the room. */
  onControl: boolean;
}

/** Which of the room's keys acts: Space runs the primary action, Esc leaves. */
export function roomKey(k: KeyContext): "primary" | "leave" | null {
  if (k.modifier || k.typing || k.modalOpen) return null;
  if (k.key === "Escape") return "leave";
  if (k.key === " " && !k.onControl) return "primary";
  return null;
}
