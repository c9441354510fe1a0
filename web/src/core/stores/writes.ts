// Command writes to the desktop store that have not finished yet. The flush
// and the move of a service wait for them.

const tracked = new Set<Promise<unknown>>();

/** Tracks a write until it settles, either way; returns the same promise. */
export function trackWrite<T>(write: Promise<T>): Promise<T> {
  tracked.add(write);
  const done = (): void => {
    tracked.delete(write);
  };
  write.then(done, done);
  return write;
}

function nextTurn(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

/**
 * Resolves when the tracked writes have finished, including writes that
 * start meanwhile, or after `rounds` rounds.
 */
export async function settled(rounds = 50): Promise<void> {
  await nextTurn();
  for (let round = 0; round < rounds && tracked.size > 0; round++) {
    await Promise.allSettled([...tracked]);
    await nextTurn();
  }
}

/** Writes still running (for tests and diagnostics). */
export function trackedWrites(): number {
  return tracked.size;
}
