// How long sizes really take: the calendar minutes of finished tickets by
// size, their medians, and the minutes one point takes.
import { median } from "../../../lib/median";
import { completionOccurrences, spentMinutes, type GameData } from "../../progress";
import { EFFORT_POINTS, type Effort } from "../../tasks";

export type SizeLetter = "s" | "m" | "l" | "xl";
export const SIZE_LETTERS: readonly SizeLetter[] = ["s", "m", "l", "xl"];

/** Without anything to learn from, a point takes half an hour. */
export const DEFAULT_MINUTES_PER_POINT = 30;

export interface SizeTimes {
  /** Finished tickets with time spent. */
  samples: number;
  minutesPerPoint: number;
  bySize: Record<SizeLetter, { median: number | null; count: number }>;
}

const sizeOf = (effort: Effort | null): SizeLetter | null => (effort === null ? "s" : effort === "open" ? null : effort);

export function sizeTimes(data: GameData, now: number, inScope: (projectId: string | null) => boolean = () => true): SizeTimes {
  const minutes: Record<SizeLetter, number[]> = { s: [], m: [], l: [], xl: [] };
  let total = 0;
  let points = 0;
  let samples = 0;
  for (const o of completionOccurrences(data)) {
    const size = sizeOf(o.effort);
    if (size === null || !inScope(o.projectId)) continue;
    const spent = spentMinutes(o.taskId, data, now);
    if (spent <= 0) continue;
    minutes[size].push(spent);
    total += spent;
    points += EFFORT_POINTS[size];
    samples++;
  }
  const bySize = {} as SizeTimes["bySize"];
  for (const s of SIZE_LETTERS) bySize[s] = { median: minutes[s].length > 0 ? median(minutes[s]) : null, count: minutes[s].length };
  return { samples, minutesPerPoint: points > 0 ? total / points : DEFAULT_MINUTES_PER_POINT, bySize };
}
