// The Routines page's rows: each routine's state and its last 30 days,
// made once per routine when its row is first drawn, so the first screen
// waits for its own rows alone.
import { clockLabel } from "../quickAdd/addBox";
import { missedSummary, nextOccurrence, routineStats, type OccurrenceState } from "../routines/listing";
import type { OccurrenceIndex } from "../routines/occurrence";
import type { Routine } from "../routines/routine";
import { inlineDateLabel } from "./groups";

export interface RoutineRow {
  routine: Routine;
  state: { text: string; danger?: boolean };
  /** The occurrence a click opens: the missed one, else the next. */
  openId: string | null;
  done: number;
  missed: number;
  dots: { date: string; state: OccurrenceState }[];
}

/** Row models for one version of the records and one day. */
export class RoutineRows {
  private readonly made = new Map<string, RoutineRow>();
  private occurrences: OccurrenceIndex | null = null;

  constructor(
    private readonly indexOf: () => OccurrenceIndex,
    private readonly today: string,
  ) {}

  private index(): OccurrenceIndex {
    return (this.occurrences ??= this.indexOf());
  }

  get(routine: Routine): RoutineRow {
    const known = this.made.get(routine.id);
    if (known) return known;
    const stats = routineStats(routine, this.today, this.index());
    let state: RoutineRow["state"];
    let openId: string | null = null;
    const missed = routine.anchor === "done" && !routine.paused ? missedSummary(routine, this.today, this.index()).latest : null;
    if (routine.paused) state = { text: "Paused" };
    else if (missed?.due) {
      state = { text: `Due ${inlineDateLabel(missed.due, this.today)} · missed`, danger: true };
      openId = missed.id;
    } else {
      const next = nextOccurrence(routine, this.today, this.index());
      if (next?.due) {
        const at = next.slot?.time ?? routine.time;
        state = { text: `Next ${inlineDateLabel(next.due, this.today)}${at ? ` ${clockLabel(at)}` : ""}` };
        openId = next.id;
      } else state = { text: "Ended" };
    }
    const row: RoutineRow = { routine, state, openId, done: stats.done, missed: stats.missed, dots: stats.dots };
    this.made.set(routine.id, row);
    return row;
  }
}
