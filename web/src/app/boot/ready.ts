// What the ready state starts, all stopped together when the state changes.
import { apiConfig } from "../../core/api/config";
import { arrivedByMove } from "../moved/arrival";
import { moveWatcher } from "../moved/watcher";
import type { Invoke } from "../../core/platform";
import { liveSync } from "../../core/sync/live";
import { desktopFlusher } from "../../core/sync/flush";
import { setUpdateGuard } from "../../features/updates";
import { watchRoutineMigration } from "../../features/tasks";
import { startTrash } from "../../features/trash";
import { startTemplateSeeding } from "../../features/notes";
import { privacySettings } from "../about/privacy";
import { bindErrorReporter, startFeedbackOutbox } from "../../core/outbox";
import { watchGeneral } from "../theme/apply";
import { toast } from "../../ui";
import { firstPaint } from "../../lib/afterPaint";
import { exposeForAutomation } from "./automation";
import { forgetDeleted, pairState } from "./boot";
import type { AppState, ReadyState } from "./states";
import { watchEngine, watchOtherTabs } from "./watches";

export interface ReadyHooks {
  setState(next: AppState): void;
  /** A browser learned that the service moved. */
  onMoved(address: string): void;
}

let arrivalShown = false;

export function startReady(ready: ReadyState, shell: Invoke | null, hooks: ReadyHooks): () => void {
  const { engine, bodies, attachments } = ready;
  // The settings cache, the routines' migration, the trash and the feedback
  // outbox wait for the first paint of the page: the first screen needs none
  // of them, and the appearance was applied by boot already. The live sync
  // starts at once: its first pull answers while the page is drawn.
  const stops: (() => void)[] = [
    liveSync(engine, apiConfig, bodies, attachments),
    bodies ? startTemplateSeeding(engine, bodies) : () => undefined,
    firstPaint.afterPaint(() => watchGeneral(engine)),
    firstPaint.afterPaint(() => watchRoutineMigration(engine)),
    firstPaint.afterPaint(() => startTrash(engine)),
    bindErrorReporter(engine, ready.location.account, (e) => privacySettings.get(e).errorReports),
    firstPaint.afterPaint(() => startFeedbackOutbox(engine.account ?? ready.location.account)),
    watchEngine(ready, {
      setState: hooks.setState,
      forgetDeleted: (account) => forgetDeleted(account, shell),
      signedOut: () => (shell ? pairState("revoked", shell) : Promise.resolve<AppState>({ state: "login" })),
    }),
  ];
  // Only a WebDriver session reaches these (the desktop's end-to-end tests).
  if (shell) stops.push(exposeForAutomation(ready));
  // Before an update restarts the desktop, pending changes are pushed first.
  if (shell) stops.push(desktopFlusher(engine, bodies, attachments, setUpdateGuard));
  if (!shell) {
    stops.push(watchOtherTabs(engine));
    stops.push(firstPaint.afterPaint(() => moveWatcher(apiConfig.base, hooks.onMoved)));
    if (arrivedByMove() && !arrivalShown) {
      arrivalShown = true;
      toast({
        title: "Hollyvane has moved here",
        description: "Update your bookmarks, and install the app again from here if you use it installed.",
        duration: 0,
      });
    }
  }
  return () => {
    for (const stop of stops.reverse()) {
      try {
        stop();
      } catch (error) {
        console.error("Hollyvane: stopping the ready state failed", error);
      }
    }
  };
}
