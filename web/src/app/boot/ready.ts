// What the ready state starts, all stopped together when the state changes.
// Boot only opens the engine, the note bodies and the attachments; their
// work starts here, so a stop followed by a new start (React runs every
// effect twice in development) leaves a working ready state.
import { apiConfig } from "../../core/api/config";
import { startAttachments } from "../../core/attachments/open";
import { startBodies } from "../../core/bodies/open";
import { arrivedByMove } from "../moved/arrival";
import { moveWatcher } from "../moved/watcher";
import type { Invoke } from "../../core/platform";
import { liveSync, type LiveEnvironment } from "../../core/sync/live";
import { desktopFlusher } from "../../core/sync/flush";
import { watchRestores } from "../../core/sync/restores";
import { setUpdateGuard } from "../../features/updates";
import { watchRoutineMigration } from "../../features/tasks";
import { startTrash } from "../../features/trash";
import { startFreshNoteSweep, startTemplateSeeding } from "../../features/notes";
import { watchSprintSharing } from "../../features/boards";
import { startGameKeeper } from "../../features/progress";
import { privacySettings } from "../about/privacy";
import { bindErrorReporter, startFeedbackOutbox } from "../../core/outbox";
import { watchGeneral } from "../theme/apply";
import { toast } from "../../ui";
import { firstPaint } from "../../lib/afterPaint";
import { exposeForAutomation } from "./automation";
import { forgetDeleted, pairState } from "./boot";
import { noteInAddress } from "./address";
import type { AppState, ReadyState } from "./states";
import { watchEngine, watchOtherTabs } from "./watches";

export interface ReadyHooks {
  setState(next: AppState): void;
  /** A browser learned that the service moved. */
  onMoved(address: string): void;
}

/** The page's surroundings; tests give their own. */
export interface ReadyEnvironment {
  /** The live sync's socket, window and document. */
  live?: Partial<LiveEnvironment>;
  /** The page's path, whose note the sweep of fresh notes leaves alone. */
  pathname?: string;
}

let arrivalShown = false;

const nothing = (): void => undefined;

export function startReady(ready: ReadyState, shell: Invoke | null, hooks: ReadyHooks, env: ReadyEnvironment = {}): () => void {
  const { engine, bodies, attachments } = ready;
  // The error reports and feedback of this state go to its account.
  const account = engine.account ?? ready.me?.user?.id ?? null;
  const pathname = env.pathname ?? (typeof window !== "undefined" ? window.location.pathname : "/");
  const addressNote = noteInAddress(pathname, import.meta.env.BASE_URL.replace(/\/$/, ""));
  // Settings, tidying and watchers after a sync wait for the first paint of
  // the page: the first screen needs none of them, and the appearance was
  // applied by boot already. The live sync, the note bodies and the uploads
  // start at once: the first pull answers while the page is drawn.
  const stops: (() => void)[] = [
    bodies ? startBodies(engine, bodies) : nothing,
    attachments ? startAttachments(attachments) : nothing,
    watchRestores(engine, bodies, attachments),
    liveSync(engine, apiConfig, bodies, attachments, env.live),
    bodies ? startTemplateSeeding(engine, bodies) : nothing,
    firstPaint.afterPaint(() => watchGeneral(engine)),
    firstPaint.afterPaint(() => startTrash(engine)),
    firstPaint.afterPaint(() => watchSprintSharing(engine)),
    firstPaint.afterPaint(() => watchRoutineMigration(engine)),
    firstPaint.afterPaint(() => startGameKeeper(engine)),
    bodies ? firstPaint.afterPaint(() => startFreshNoteSweep(engine, bodies, addressNote)) : nothing,
    bindErrorReporter(engine, account, (e) => privacySettings.get(e).errorReports),
    firstPaint.afterPaint(() => startFeedbackOutbox(account)),
    watchEngine(ready, {
      setState: hooks.setState,
      forgetDeleted: (deleted) => forgetDeleted(deleted, shell),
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
  let stopped = false;
  return () => {
    if (stopped) return;
    stopped = true;
    for (const stop of stops.reverse()) {
      try {
        stop();
      } catch (error) {
        console.error("Hollyvane: stopping the ready state failed", error);
      }
    }
  };
}
