// What the frame knows about where it runs: the `/me` answer (null after an
// offline start) and, on the desktop, the summary of its configuration.
import { createContext, useContext, useSyncExternalStore } from "react";
import type { Me } from "../core/api/service";

export interface DesktopSummary {
  readonly serverUrl: string;
  readonly deviceName: string;
  readonly accountEmail: string | null;
}

export interface FrameEnv {
  readonly me: Me | null;
  /** Set on the desktop, null in a browser. */
  readonly desktop: DesktopSummary | null;
}

export const FrameEnvContext = createContext<FrameEnv>({ me: null, desktop: null });

export function useFrameEnv(): FrameEnv {
  return useContext(FrameEnvContext);
}

/** The owner signed in through a browser: the only one the admin console is for. */
export function isOwnerInBrowser(me: Me | null): boolean {
  return me?.user?.role === "owner" && me.device?.kind === "web";
}

function subscribeOnline(listener: () => void): () => void {
  window.addEventListener("online", listener);
  window.addEventListener("offline", listener);
  return () => {
    window.removeEventListener("online", listener);
    window.removeEventListener("offline", listener);
  };
}

/** The browser's own online report. */
export function useOnline(): boolean {
  return useSyncExternalStore(
    subscribeOnline,
    () => navigator.onLine,
    () => true,
  );
}
