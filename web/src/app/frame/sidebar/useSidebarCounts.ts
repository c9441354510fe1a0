// The navigation's counts follow a write a frame later. Recounting every task
// inside the write's own render held back the page the write was made on (a
// card dropped on a board of thousands took tens of milliseconds longer to
// show in its new column); the counts take the first moment after the paint.
// At start they wait for the first paint too: counting every task held back
// the first screen, which needs no count to be usable.
import { useEffect, useState } from "react";
import type { RecordEngine } from "../../../core/data/engine";
import { engineToday } from "../../../features/tasks";
import { countsKey, sidebarCounts, type SidebarCounts } from "./counts";
import { firstPaint } from "../../../lib/afterPaint";
import { timed } from "../../../lib/timing";

interface Shown {
  key: string;
  counts: SidebarCounts;
}

/** Runs `work` once the next frame is painted; returns the cancel. */
function afterPaint(work: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | null = null;
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(work, 0);
  });
  return () => {
    cancelAnimationFrame(frame);
    if (timer !== null) clearTimeout(timer);
  };
}

const sameCounts = (a: ReadonlyMap<string, number>, b: ReadonlyMap<string, number>): boolean =>
  a.size === b.size && [...a].every(([id, n]) => b.get(id) === n);

/**
 * `next`, keeping the shown per-project map when no project's count moved:
 * the project list redraws only for a new map.
 */
export function keepProjectCounts(shown: SidebarCounts, next: SidebarCounts): SidebarCounts {
  return shown.projects !== next.projects && sameCounts(shown.projects, next.projects) ? { ...next, projects: shown.projects } : next;
}

/** Shown until the first count: a zero count shows nothing. */
const NOT_COUNTED: Shown = { key: "", counts: { inbox: 0, today: 0, projects: new Map() } };

/**
 * The counts a frame after each change. Before the page's first paint the
 * first count waits for the next frame as well; after it (the phone's
 * drawer opening) they are counted at once.
 */
export function useSidebarCounts(engine: RecordEngine): SidebarCounts {
  const today = engineToday(engine);
  const key = countsKey(engine, today);
  const [shown, setShown] = useState<Shown>(() =>
    firstPaint.isPainted() ? { key, counts: timed("frame:sidebar counts", () => sidebarCounts(engine, today)) } : NOT_COUNTED,
  );
  const stale = shown.key !== key;
  // Later changes before the paint join the recount already waiting, so a
  // stream of writes cannot keep putting it off.
  useEffect(() => {
    if (!stale) return;
    return afterPaint(() => {
      const day = engineToday(engine);
      const count = () => sidebarCounts(engine, day);
      // Only the first count is on the start's timeline; the rest would pile up there.
      const counts = shown === NOT_COUNTED ? timed("frame:sidebar counts", count) : count();
      setShown({ key: countsKey(engine, day), counts: keepProjectCounts(shown.counts, counts) });
    });
  }, [engine, stale, shown]);
  return shown.counts;
}
