// The root component: runs boot for each attempt and shows the screen of
// the state it reached. A superseded attempt's result is dropped, so a fast
// retry never shows a stale state.
import { Suspense, lazy, startTransition, useCallback, useEffect, useMemo, useState, type ReactNode } from "react";
import { validMovedTo } from "../moved/validMovedTo";
import { BootSkeleton } from "./BootSkeleton";
import { LoginScreen } from "./LoginScreen";
import { StartError } from "./StartError";
import { UpdateScreen } from "./UpdateScreen";
import { boot, type BootDeps } from "./boot";
import { pageBootDeps } from "./pageDeps";
import { appliedGeneral } from "../theme/apply";
import type { AppState } from "./states";
import { errorText } from "../../lib/errorText";
import { timed } from "../../lib/timing";
import { startUpdater } from "../../features/updates";
import { toast } from "../../ui";

const PairScreen = lazy(() => import("../pairing/PairScreen").then((m) => ({ default: m.PairScreen })));

// The frame and its pages load while boot opens the local data, not before it.
let readyModule: Promise<typeof import("../ReadyApp")> | null = null;
function loadReadyApp(): Promise<typeof import("../ReadyApp")> {
  readyModule ??= import("../ReadyApp");
  return readyModule;
}
const ReadyApp = lazy(() => loadReadyApp().then((m) => ({ default: m.ReadyApp })));

// What starts with the ready state (sync, watchers, the outboxes) comes
// with the features' code, so it loads beside boot too.
let readyStart: Promise<typeof import("./ready")> | null = null;
function loadReadyStart(): Promise<typeof import("./ready")> {
  readyStart ??= import("./ready");
  return readyStart;
}

/** The page's path inside the router's base, the one the ready view opens first. */
function startPath(): string {
  if (typeof window === "undefined") return "/";
  const base = import.meta.env.BASE_URL.replace(/\/$/, "");
  const path = window.location.pathname;
  return path.startsWith(base) ? path.slice(base.length) || "/" : path;
}

let updaterStarted = false;

// The desktop's updater, started once per page; a start right after an
// update says so.
function startDesktopUpdater(): void {
  if (updaterStarted) return;
  updaterStarted = true;
  startUpdater().then(
    (updater) => {
      const updated = updater.get().updatedTo;
      if (updated) toast({ title: `Updated to Hollyvane ${updated}`, tone: "success" });
    },
    (error: unknown) => console.error("Hollyvane: the updater did not start", error),
  );
}

export interface AppProps {
  /** Boot's dependencies; the page's own unless a test gives others. */
  deps?: () => BootDeps;
}

export function App({ deps = pageBootDeps }: AppProps) {
  const bootDeps = useMemo(() => deps(), [deps]);
  const shell = bootDeps.shell;
  const [attempt, setAttempt] = useState(0);
  const [state, setState] = useState<AppState>({ state: "loading" });
  const [moved, setMoved] = useState<string | null>(null);

  useEffect(() => {
    if (shell) startDesktopUpdater();
  }, [shell]);

  const retry = useCallback(() => {
    setState({ state: "loading" });
    setAttempt((n) => n + 1);
  }, []);

  useEffect(() => {
    let current = true;
    void loadReadyApp().catch(() => undefined);
    void loadReadyStart().catch(() => undefined);
    // The page loaders reach every feature: they come in their own chunk.
    const path = startPath();
    const startPage = appliedGeneral().startPage;
    void import("../frame/preloadRoute").then(({ preloadRoute }) => preloadRoute(path, startPage)).catch(() => undefined);
    boot(bootDeps).then(
      (next) => {
        // A superseded ready state started nothing: the ready state's start does that.
        if (!current) return;
        // As a transition the start's screen stays up until the ready view
        // renders (its code is loaded by now), rather than a fresh fallback
        // whose replacement React would hold back for up to 300 ms.
        if (next.state === "ready") startTransition(() => setState(next));
        else setState(next);
      },
      (error: unknown) => {
        if (current) setState({ state: "error", message: errorText(error) });
      },
    );
    return () => {
      current = false;
    };
  }, [attempt, bootDeps]);

  useEffect(() => {
    if (state.state !== "ready") return;
    let live = true;
    let stop: (() => void) | null = null;
    loadReadyStart().then(
      ({ startReady }) => {
        if (!live) return;
        const hooks = {
          setState: (next: AppState) => {
            if (live) setState(next);
          },
          onMoved: (address: string) => {
            if (live) setMoved(address);
          },
        };
        stop = timed("ready:start", () => startReady(state, shell, hooks));
      },
      (error: unknown) => {
        if (live) setState({ state: "error", message: errorText(error) });
      },
    );
    // Stopping and starting again is safe: development runs every effect twice.
    return () => {
      live = false;
      stop?.();
    };
  }, [state, shell]);

  useEffect(() => {
    if (state.state !== "error") return;
    window.addEventListener("online", retry);
    return () => window.removeEventListener("online", retry);
  }, [state, retry]);

  useEffect(() => {
    document.documentElement.dataset.boot = state.state;
  }, [state.state]);

  let screen: ReactNode;
  switch (state.state) {
    case "loading":
      screen = <BootSkeleton />;
      break;
    case "pair":
      screen = (
        <Suspense fallback={<BootSkeleton />}>
          <PairScreen
            serverUrl={state.serverUrl}
            deviceName={state.deviceName}
            reason={state.reason}
            hasLocalData={state.hasLocalData}
            onPaired={retry}
            invoke={shell!}
          />
        </Suspense>
      );
      break;
    case "login":
      screen = <LoginScreen error={state.error} />;
      break;
    case "update":
      screen = <UpdateScreen shell={shell} />;
      break;
    case "error":
      screen = <StartError message={state.message} offline={state.offline === true} onRetry={retry} />;
      break;
    case "ready": {
      const moveAddress = shell ? null : (moved ?? validMovedTo(state.me?.moved_to));
      screen = <ReadyApp ready={state} moveAddress={moveAddress} shell={shell} />;
      break;
    }
  }
  // One boundary for every state, so the ready view replaces the start's
  // screen in place (see the transition above).
  return <Suspense fallback={<BootSkeleton />}>{screen}</Suspense>;
}
