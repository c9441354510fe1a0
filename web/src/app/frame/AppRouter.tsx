// The application once it is ready: the router and, inside it, the task
// sheet host, the frame with its banners and routes, the toaster, the game
// overlay and, in a browser, the dialog about a moved service.
import { useEffect, useMemo, type ReactNode } from "react";
import { BrowserRouter } from "react-router";
import type { Me } from "../../core/api/service";
import "../../ui/styles/index.css";
import { AppFrame } from "./AppFrame";
import { AppToaster } from "./AppToaster";
import { FrameEnvContext, type DesktopSummary } from "../../bindings/env";
import { AppRoutes } from "./routes";
import { paintFallback } from "./ReadyMark";
import { markStep } from "../../lib/timing";
import { BannerStack } from "./status/BannerStack";
import { FeatureAccess } from "./FeatureAccess";
import { TaskSheetHost } from "./overlays/TaskSheetHost";
import { GameOverlayHost } from "./overlays/GameOverlayHost";

/** The router's base: the build's base path without its trailing slash. */
export const ROUTER_BASE = import.meta.env.BASE_URL.replace(/\/$/, "");

export interface AppRouterProps {
  /** The `/me` answer, or null after an offline start. */
  me: Me | null;
  /** The desktop's configuration summary; null in a browser. */
  desktop: DesktopSummary | null;
  /** The moved-service dialog; shown only in a browser. */
  moveDialog?: ReactNode;
}

export function AppRouter({ me, desktop, moveDialog }: AppRouterProps) {
  const env = useMemo(() => ({ me, desktop }), [me, desktop]);
  // The page marks its first paint (ReadyMark); a hidden tab draws no frame.
  useEffect(() => {
    markStep("frame:committed");
    return paintFallback();
  }, []);
  return (
    <FrameEnvContext.Provider value={env}>
      <FeatureAccess>
        <BrowserRouter basename={ROUTER_BASE}>
          <TaskSheetHost />
          <AppFrame>
            <BannerStack />
            <AppRoutes />
          </AppFrame>
          <AppToaster />
          <GameOverlayHost />
          {desktop === null && moveDialog}
        </BrowserRouter>
      </FeatureAccess>
    </FrameEnvContext.Provider>
  );
}
