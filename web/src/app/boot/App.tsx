// The root component: runs boot for each attempt and shows the screen of
// the state it reached. A superseded attempt's result is dropped, so a fast
// retry never shows a stale state.
import { Suspense, lazy, useCallback, useEffect, useMemo, useState, type ComponentProps } from "react";
import { validMovedTo } from "../moved/validMovedTo";
import { BootSkeleton } from "./BootSkeleton";
import { LoginScreen } from "./LoginScreen";
import { StartError } from "./StartError";
import { UpdateScreen } from "./UpdateScreen";
import { boot, type BootDeps } from "./boot";
import { pageBootDeps } from "./pageDeps";
import { startReady } from "./ready";
import { preloadRoute } from "../frame/preloadRoute";
import { appliedGeneral } from "../theme/apply";
import type { AppState } from "./states";
import { errorText } from "../../lib/errorText";
import { startUpdater } from "../../features/updates";
import { toast } from "../../ui";

const PairScreen = lazy(() => import("../pairing/PairScreen").then((m) => ({ default: m.PairScreen })));

// The frame and its pages load while boot opens the local data, not before it.
type ReadyAppModule = typeof import("../ReadyApp");
let readyModule: Promise<ReadyAppModule> | null = null;
let readyLoaded: { module: ReadyAppModule } | { error: unknown } | null = null;
function loadReadyApp(): Promise<ReadyAppModule> {
  readyModule ??= import("../ReadyApp").then(
    (module) => {
      readyLoaded = { module };
      return module;
    },
    (error: unknown) => {
      readyLoaded = { error };
      throw error;
    },
  );
  return readyModule;
}

/**
 * The ready application, rendered at once when its code has loaded (it
 * loads while boot runs). A lazy component would show the skeleton for a
 * frame even then, and React holds back what replaces a fallback shown
 * just before.
 */
function ReadyView(props: ComponentProps<ReadyAppModule["ReadyApp"]>) {
  if (readyLoaded === null) throw loadReadyApp();
  if ("error" in readyLoaded) throw readyLoaded.error;
  const { ReadyApp } = readyLoaded.module;
  return <ReadyApp {...props} />;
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
    preloadRoute(startPath(), appliedGeneral().startPage);
    boot(bootDeps).then(
      (next) => {
        if (current) setState(next);
        else if (next.state === "ready") next.teardown();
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
    const stop = startReady(state, shell, {
      setState: (next) => {
        if (live) setState(next);
      },
      onMoved: (address) => {
        if (live) setMoved(address);
      },
    });
    return () => {
      live = false;
      stop();
      state.teardown();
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

  switch (state.state) {
    case "loading":
      return <BootSkeleton />;
    case "pair":
      return (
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
    case "login":
      return <LoginScreen error={state.error} />;
    case "update":
      return <UpdateScreen shell={shell} />;
    case "error":
      return <StartError message={state.message} offline={state.offline === true} onRetry={retry} />;
    case "ready": {
      const moveAddress = shell ? null : (moved ?? validMovedTo(state.me?.moved_to));
      return (
        <Suspense fallback={<BootSkeleton />}>
          <ReadyView ready={state} moveAddress={moveAddress} shell={shell} />
        </Suspense>
      );
    }
  }
}
