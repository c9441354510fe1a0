// Writes to a record deleted forever are refused by the engine; the user
// hears about it once, not once per keystroke.
import type { RecordEngine } from "../../../core/data/engine";

export const REFUSAL_GAP_MS = 3_000;

export interface RefusalNotice {
  title: string;
  description: string;
}

export const REFUSAL_NOTICE: RefusalNotice = { title: "This was deleted forever", description: "It can’t be restored any more." };

/** Installs the engine's refusal callback; returns its removal. */
export function watchRefusals(engine: RecordEngine, show: (notice: RefusalNotice) => void, now: () => number = Date.now): () => void {
  let last = -Infinity;
  const onRefused = (): void => {
    const at = now();
    if (at - last < REFUSAL_GAP_MS) return;
    last = at;
    show(REFUSAL_NOTICE);
  };
  engine.onRefused = onRefused;
  return () => {
    if (engine.onRefused === onRefused) engine.onRefused = null;
  };
}
