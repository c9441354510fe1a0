// Keeps the page's pick set honest: tasks that are gone leave it on every
// change of records, and a new route empties it.
import { useEffect } from "react";
import type { RecordEngine } from "../../../../core/data/engine";
import { picks } from "../../model/lists/pickSet";
import { resolveTask } from "../../model/routines/occurrence";

export function usePickUpkeep(engine: RecordEngine, pathname: string): void {
  useEffect(() => {
    const prune = () => picks.prune((id) => resolveTask(engine, id) !== null);
    prune();
    return engine.subscribe(prune);
  }, [engine]);
  useEffect(() => {
    picks.clear();
  }, [pathname]);
}
