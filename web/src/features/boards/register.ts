// What boards add to an engine: folding older board sprints into shared ones
// after each sync. Returns the removal.
import type { RecordEngine } from "../../core/data/engine";
import { watchSprintSharing } from "./model/sprints/upkeep";

export function register(engine: RecordEngine): () => void {
  return watchSprintSharing(engine);
}
