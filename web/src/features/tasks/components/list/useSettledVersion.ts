// The records' version a long list is built from. The rebuild of thousands
// of rows waits for the next paint and then runs as a render that yields to
// the browser: a completed row paints its own new state first (it reads its
// record) and moves to its section after, and the rebuild no longer takes
// time from that paint.
import { startTransition, useEffect, useState } from "react";
import { afterNextPaint } from "../../../../lib/afterPaint";

/** What the hook reads: the engine's records version at the moment of reading. */
export interface VersionSource {
  readonly recordsVersion: number;
}

/**
 * The source's version as of the last settled rebuild. It reads the source
 * again when the wait ends, so writes made while it waited join that rebuild
 * and a stream of writes cannot keep putting it off; a version newer than
 * the one it settled on starts another wait.
 */
export function useSettledVersion(source: VersionSource): number {
  const version = source.recordsVersion;
  const [settled, setSettled] = useState(version);
  const stale = settled !== version;
  useEffect(() => {
    if (!stale) return;
    return afterNextPaint(() => startTransition(() => setSettled(source.recordsVersion)));
  }, [source, stale, settled]);
  return settled;
}
