// The application frame: router, routes, layout, navigation, banners and
// the sync status.
export { AppRouter, ROUTER_BASE, type AppRouterProps } from "./AppRouter";
export { AppFrame } from "./AppFrame";
export { AppRoutes, ROUTE_PATHS } from "./routes";
export { StartPageRedirect } from "./StartPageRedirect";
export { startPagePath } from "./startPage";
export { FrameEnvContext, useFrameEnv, useOnline, isOwnerInBrowser, type DesktopSummary, type FrameEnv } from "../../bindings/env";
export { routeTitle, pageName, documentTitle, isDetailRoute, backTarget, currentTab, badgeText, type TitleLookup, type Tab } from "./titles";
export { useKeyboard, keyboardStore, createKeyboardStore, readKeyboard, isTextField, type KeyboardState } from "./keyboard";
export { setPageCrashReporter, isChunkLoadError, type CrashReporter } from "./pageErrors";
export { setNotePaneOpener, type NotePaneOpener } from "./inAppLinks";
export { registerProjectDialog, openProjectDialog, type ProjectDialogKind, type ProjectDialogProps } from "./projectDialogs";
export { openFeedback } from "./feedback";
export { PageErrorBoundary } from "./PageErrorBoundary";
export { PageSkeleton } from "./PageSkeleton";
