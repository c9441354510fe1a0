// The block form's starting values and what keeps it from saving. Times are
// the device's: a new block is written in the device zone.
import { localDateOf } from "../../../../lib/dates/calendar";
import { formatHM } from "../../../../lib/dates/time";
import { zonedInstant } from "../../../../lib/dates/zones";
import { MAX_BLOCK_MINUTES, MIN_BLOCK_MINUTES } from "./block";

export type BlockKind = "plan" | "worked";

export interface BlockDraft {
  kind: BlockKind;
  date: string;
  time: string;
  /** Minutes as typed; may be out of range while editing. */
  duration: number;
}

const MINUTE = 60_000;

function draftAt(kind: BlockKind, instant: number, duration: number): BlockDraft {
  const d = new Date(instant);
  return { kind, date: localDateOf(instant), time: formatHM(d.getHours(), d.getMinutes()), duration };
}

/**
 * Plan ahead: the next quarter hour (now when on one), 60 minutes.
 * Worked earlier: half an hour ago rounded down to 5 minutes, 30 minutes.
 */
export function blockDefaults(kind: BlockKind, now: number): BlockDraft {
  const wholeMinute = Math.floor(now / MINUTE) * MINUTE;
  const d = new Date(wholeMinute);
  const minutes = d.getMinutes();
  if (kind === "plan") {
    const intoQuarter = (minutes % 15) * MINUTE + (now - wholeMinute);
    return draftAt(kind, intoQuarter === 0 ? now : now + 15 * MINUTE - intoQuarter, 60);
  }
  const past = new Date(wholeMinute - 30 * MINUTE);
  return draftAt(kind, wholeMinute - 30 * MINUTE - (past.getMinutes() % 5) * MINUTE, 30);
}

export const LENGTH_PROBLEM = "A block is 5 minutes to 24 hours long.";
export const UNFINISHED_PROBLEM = "That hasn’t finished yet: end it by now, or use Plan ahead.";

export function validLength(minutes: number): boolean {
  return Number.isInteger(minutes) && minutes >= MIN_BLOCK_MINUTES && minutes <= MAX_BLOCK_MINUTES;
}

/** Why the draft can't be saved, or null. Worked earlier must have ended by now. */
export function blockProblem(draft: BlockDraft, now: number, zone: string | null): string | null {
  if (!validLength(draft.duration)) return LENGTH_PROBLEM;
  if (draft.kind === "worked" && zonedInstant(draft.date, draft.time, zone) + draft.duration * MINUTE > now) return UNFINISHED_PROBLEM;
  return null;
}
