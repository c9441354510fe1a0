// Limits in tests only catch a hang. They are set for a quiet machine of
// eight cores; on fewer cores (those this process may use) everything runs
// slower, and on a busy machine slower still, so there each limit is several
// times longer.
import { availableParallelism, loadavg } from "node:os";

/**
 * How many times the usual limits a machine gets: 1 from eight cores up, 3 on
 * two cores or fewer, and more while the machine is busier than its cores
 * (the load over the last minute per core, up to 6).
 */
export function patienceFor(cores: number, load: number): number {
  const byCores = Math.min(3, Math.max(1, 8 / cores));
  const byLoad = Math.min(6, load / cores);
  return Math.max(byCores, byLoad);
}

/** How many times the usual limits this machine gets now (read once, when a test file loads). */
export const PATIENCE = patienceFor(availableParallelism(), loadavg()[0] ?? 0);

/** A limit in milliseconds, as long as this machine needs it. */
export function patient(ms: number): number {
  return Math.round(ms * PATIENCE);
}
