// The layout around every page: the sidebar (or on phones the top bar, tab
// bar and drawer), the main column with the page, the live region that
// announces each new page, and the overlays every page has.
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { useLocation } from "react-router";
import { useIsPhone } from "../../ui/useMediaQuery";
import { useFrameEnv } from "../../bindings/env";
import { useKeyboard } from "./keyboard";
import { FrameOverlays } from "./overlays/FrameOverlays";
import { OverlayBoundary } from "./overlays/OverlayBoundary";
import { Drawer } from "./phone/Drawer";
import { PhoneTabBar } from "./phone/PhoneTabBar";
import { PhoneTopBar } from "./phone/PhoneTopBar";
import { Navigation } from "./sidebar/Navigation";
import { backTarget, isDetailRoute, routeTitle } from "./titles";
import { engineLookup, useDocumentTitle, useTitles } from "./useTitles";
import { useEngineRecords } from "../../bindings/engineContext";
import { openImportDialog } from "../../features/import";
import { OnboardingHost } from "../../features/onboarding";
import { gameWidgetsOffer } from "../../features/home";
import { switchAdhd, welcomeAdhd } from "../../features/progress";
import { openNewTask, openPalette, useOverlays } from "../overlays";
import "./AppFrame.css";

export function AppFrame({ children }: { children: ReactNode }) {
  const { pathname } = useLocation();
  const phone = useIsPhone();
  const keyboard = useKeyboard();
  const { desktop } = useFrameEnv();
  const engine = useEngineRecords();
  const titles = useTitles(pathname);
  const announced = useDocumentTitle(pathname, titles.page);
  const detail = isDetailRoute(pathname);
  const back = backTarget(pathname);

  const [drawer, setDrawer] = useState<"left" | "right" | null>(null);
  // A new page closes the drawer, and so does leaving the phone layout.
  const [drawerFor, setDrawerFor] = useState({ pathname, phone });
  if (drawerFor.pathname !== pathname || drawerFor.phone !== phone) {
    setDrawerFor({ pathname, phone });
    if (drawerFor.pathname !== pathname || !phone) setDrawer(null);
  }
  const main = useRef<HTMLElement>(null);
  const sidebar = useRef<HTMLElement>(null);
  const sidebarScroll = useRef<HTMLDivElement>(null);
  const drawerScroll = useRef<HTMLDivElement>(null);
  const closeDrawer = useCallback(() => setDrawer(null), [setDrawer]);

  // A new page: focus left in the navigation moves to the page.
  const lastPath = useRef(pathname);
  useEffect(() => {
    if (lastPath.current === pathname) return;
    lastPath.current = pathname;
    const active = document.activeElement;
    const inNavigation = active !== null && (sidebar.current?.contains(active) || drawerScroll.current?.closest(".drawer")?.contains(active));
    if (inNavigation || active === document.body) main.current?.focus({ preventScroll: true });
  }, [pathname]);

  const tabBar = phone && !keyboard.open && !detail;
  const paletteOpen = useOverlays().palette !== null;
  const openMainPalette = useCallback(() => openPalette(), []);
  const openTaskDialog = useCallback((text: string) => openNewTask(text), []);
  const openImport = useCallback(() => openImportDialog(), []);
  // The setup switches quietly and welcomes once it finishes.
  const switchAdhdMode = useCallback((on: boolean) => switchAdhd(engine, on, gameWidgetsOffer, false).then(() => undefined), [engine]);
  const welcomeAdhdMode = useCallback(
    (first: boolean) => void welcomeAdhd(engine, first, gameWidgetsOffer).catch((error: unknown) => console.error("Hollyvane: couldn't welcome to ADHD mode", error)),
    [engine],
  );

  return (
    <div className="frame">
      <a
        href="#main"
        className="skip-link"
        onClick={(e) => {
          e.preventDefault();
          main.current?.focus();
        }}
      >
        Skip to content
      </a>
      {!phone && (
        <aside ref={sidebar} className="frame__sidebar" aria-label="Sidebar">
          <Navigation scrollBox={sidebarScroll} />
        </aside>
      )}
      {phone && drawer && (
        <Drawer side={drawer} onClose={closeDrawer}>
          <Navigation scrollBox={drawerScroll} />
        </Drawer>
      )}
      <div className="frame__column">
        <main id="main" ref={main} tabIndex={-1} className="frame__main">
          {phone && (
            <PhoneTopBar
              main={main}
              back={back ? { to: back, title: routeTitle(back, engineLookup(engine)) } : null}
              detail={detail}
              routeTitle={titles.route}
              onMenu={() => setDrawer("left")}
              pathname={pathname}
            />
          )}
          {children}
        </main>
        {tabBar && <PhoneTabBar onMore={() => setDrawer("right")} moreOpen={drawer !== null} />}
      </div>
      <div className="sr-only" role="status" aria-live="polite" data-route-announcer>
        <span key={announced.count}>{announced.text}</span>
      </div>
      <FrameOverlays desktop={desktop !== null} keyboardOpen={keyboard.open} />
      <OverlayBoundary resetKey={pathname}>
        <OnboardingHost pathname={pathname} paletteOpen={paletteOpen} openPalette={openMainPalette} openNewTask={openTaskDialog} openImport={openImport} switchAdhd={switchAdhdMode} welcomeAdhd={welcomeAdhdMode} />
      </OverlayBoundary>
    </div>
  );
}
