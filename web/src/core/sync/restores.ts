// After a restore of the service, note bodies and attachments are sent again
// too. `restore_pending` is stored, so an interrupted restore resumes at the
// next start.
import type { RecordEngine } from "../data/engine";
import { syncClient } from "./client";
import type { BodySync, UploadSync } from "./seams";

/** Watches the engine for a pending restore and re-sends bodies and attachments once per epoch. */
export function watchRestores(
  engine: RecordEngine,
  bodies: Pick<BodySync, "resendAll"> | null,
  attachments: Pick<UploadSync, "resendAll"> | null,
): () => void {
  let handling: string | null = null;
  let stopped = false;
  const check = (): void => {
    const epoch = engine.restorePending;
    if (stopped || epoch === null || epoch === handling) return;
    handling = epoch;
    Promise.all([bodies?.resendAll(), attachments?.resendAll()])
      .then(() => (stopped ? undefined : syncClient(engine).restoreHandled(epoch)))
      .catch(() => {
        // Forget the mark, so the next notification tries again.
        if (handling === epoch) handling = null;
      });
  };
  const unsubscribe = engine.subscribe(check);
  check();
  return () => {
    stopped = true;
    unsubscribe();
  };
}
