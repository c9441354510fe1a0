// What the timer adds to an engine: after every change, sessions left open
// by starts on several devices are settled to the latest one.
import type { RecordEngine } from "../../core/data/engine";
import { openSessions } from "../progress";
import { cached, versionsOf } from "../tasks";
import { settleOpenSessions } from "./model/actions";

/** Adds the settling of concurrent starts to an engine; returns its removal. */
export function register(engine: RecordEngine): () => void {
  let busy = false;
  let stopped = false;
  const check = (): void => {
    if (busy || stopped) return;
    const open = cached(engine, "focus:openCount", versionsOf(engine, "session"), () => openSessions(engine).length);
    if (open < 2) return;
    busy = true;
    settleOpenSessions(engine)
      .catch((error: unknown) => console.error("Hollyvane: couldn't settle the open timers", error))
      .finally(() => {
        busy = false;
        check();
      });
  };
  const unsubscribe = engine.subscribe(check);
  check();
  return () => {
    stopped = true;
    unsubscribe();
  };
}
