// Start-up steps on the page's timeline (User Timing marks and measures,
// which cost next to nothing), read back by the start-up benchmark. Where
// the timing API is missing (old engines, some test set-ups) nothing is kept.

const PREFIX = "hollyvane:";

function timeline(): Performance | null {
  return typeof performance !== "undefined" && typeof performance.mark === "function" && typeof performance.measure === "function"
    ? performance
    : null;
}

/** Marks a moment, as `hollyvane:<name>`. */
export function markStep(name: string): void {
  timeline()?.mark(PREFIX + name);
}

/** Runs `work` and keeps how long it took, as the measure `hollyvane:<name>`. */
export function timed<T>(name: string, work: () => T): T {
  const p = timeline();
  if (!p) return work();
  const start = p.now();
  try {
    return work();
  } finally {
    try {
      p.measure(PREFIX + name, { start, end: p.now() });
    } catch {
      // An engine without measure options keeps no figure.
    }
  }
}
