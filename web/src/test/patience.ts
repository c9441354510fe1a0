// Limits in tests only catch a hang. They are set for a quiet machine of
// eight cores; on fewer cores (those this process may use) everything runs
// slower, and on a busy machine slower still, so there each limit is several
// times longer.
import { availableParallelism } from "node:os";

/** How many times the usual limits this machine gets: 1 from eight cores up, 3 on two cores or fewer. */
export const PATIENCE = Math.min(3, Math.max(1, 8 / availableParallelism()));

/** A limit in milliseconds, as long as this machine needs it. */
export function patient(ms: number): number {
  return Math.round(ms * PATIENCE);
}
