// ADHD mode's switch, read through the game's settings group so the frame
// needs nothing else of it.
import type { RecordEngine } from "../../core/data/engine";
import { useEngine } from "../../bindings/engineContext";
import { adhdSection } from "../../features/progress";

export function adhdEnabled(engine: RecordEngine): boolean {
  return adhdSection.get(engine).enabled;
}

export function useAdhdEnabled(): boolean {
  return adhdEnabled(useEngine());
}
