// The navigation's counts follow a write a frame later. Recounting every task
// inside the write's own render held back the page the write was made on (a
// card dropped on a board of thousands took tens of milliseconds longer to
// show in its new column); the counts take the first moment after the paint.
import { useEffect, useState } from "react";
import type { RecordEngine } from "../../../core/data/engine";
import { engineToday } from "../../../features/tasks";
import { countsKey, sidebarCounts, type SidebarCounts } from "./counts";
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

/** The counts, counted at once the first time and a frame after each later change. */
export function useSidebarCounts(engine: RecordEngine): SidebarCounts {
  const today = engineToday(engine);
  const key = countsKey(engine, today);
  const [shown, setShown] = useState<Shown>(() => ({ key, counts: timed("frame:sidebar counts", () => sidebarCounts(engine, today)) }));
  const stale = shown.key !== key;
  // Later changes before the paint join the recount already waiting, so a
  // stream of writes cannot keep putting it off.
  useEffect(() => {
    if (!stale) return;
    return afterPaint(() => {
      const day = engineToday(engine);
      setShown({ key: countsKey(engine, day), counts: sidebarCounts(engine, day) });
    });
  }, [engine, stale, shown]);
  return shown.counts;
}
