// Whether a new account gets the setup: decided once, and only after a sync
// run that pulled every page without error, so an account whose records are
// still on their way is never taken for a new one.
import type { RecordEngine } from "../../../core/data/engine";
import { subscribeSyncState, syncState } from "../../../core/sync/state";
import { beginSetup, hasCountedRecords, onboardingState, setupDecision, skipSetup, syncSettled } from "./onboarding";

/** Watches the engine until the decision is made (or none is needed); returns the stop. */
export function watchSetupDecision(engine: RecordEngine): () => void {
  let done = false;
  const check = () => {
    if (done) return;
    const decision = setupDecision(onboardingState(engine), syncSettled(syncState(engine)), hasCountedRecords(engine));
    if (decision === null) {
      if (onboardingState(engine).setupDone || onboardingState(engine).setupStep !== null) done = true;
      return;
    }
    done = true;
    const write = decision === "begin" ? beginSetup(engine) : skipSetup(engine);
    write.catch((error: unknown) => console.error("Hollyvane: couldn't record the setup", error));
  };
  const stopSync = subscribeSyncState(engine, check);
  const stopEngine = engine.subscribe(check);
  check();
  return () => {
    stopSync();
    stopEngine();
  };
}
