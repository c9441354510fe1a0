// The owner's console: who may see it, its tabs (each loaded on first use),
// and the privacy note under every tab. A refusal from any call switches
// the whole console to the view that fits it.
import { Suspense, lazy, useCallback, useEffect, useMemo, useState, type ComponentType, type LazyExoticComponent } from "react";
import { useSearchParams } from "react-router";
import { useFrameEnv } from "../../../bindings/env";
import { Icon, PageHeader, SkeletonLines, Tabs, useMediaQuery } from "../../../ui";
import { decideAccess, denialOf, type Denial } from "../model/access";
import { adminApi, type AdminApi } from "../model/api";
import { TABS, privacyNote, tabOf, type TabValue } from "../model/tabs";
import { ConfirmItsYou, NeedsConnection, NotFound, OnTheWeb } from "./AccessViews";
import { AdminContext, type AdminContextValue } from "./context";
import "./admin.css";

const CLOCK_MS = 60_000;
/** Below this width the tabs take their short labels, under the header. */
const NARROW = "(max-width: 1099px)";

const PANELS: Record<TabValue, LazyExoticComponent<ComponentType>> = {
  overview: lazy(() => import("./tabs/OverviewTab")),
  traffic: lazy(() => import("./tabs/TrafficTab")),
  search: lazy(() => import("./tabs/SearchTab")),
  allowlist: lazy(() => import("./tabs/AllowlistTab")),
  users: lazy(() => import("./tabs/UsersTab")),
  jobs: lazy(() => import("./tabs/JobsTab")),
  errors: lazy(() => import("./tabs/ErrorsTab")),
  feedback: lazy(() => import("./tabs/FeedbackTab")),
  audit: lazy(() => import("./tabs/AuditTab")),
};

export function AdminConsole({ api = adminApi }: { api?: AdminApi }) {
  const { me, desktop } = useFrameEnv();
  const [denial, setDenial] = useState<Denial | null>(null);
  const offerError = useCallback((error: unknown) => {
    const d = denialOf(error);
    if (!d) return false;
    // "Not for you" outranks "sign in again".
    setDenial((old) => (old === "forbidden" ? old : d));
    return true;
  }, []);
  const access = decideAccess(me, desktop !== null, denial);

  if (access === "offline") return <Shell><NeedsConnection /></Shell>;
  if (access === "not-found") return <Shell><NotFound /></Shell>;
  if (access === "desktop") return <Shell><OnTheWeb /></Shell>;
  if (access === "reauth") return <Shell><ConfirmItsYou href={api.reauthUrl()} /></Shell>;
  return <Console api={api} offerError={offerError} />;
}

function Shell({ children }: { children: React.ReactNode }) {
  return <div className="page admin-page">{children}</div>;
}

function Console({ api, offerError }: { api: AdminApi; offerError: (error: unknown) => boolean }) {
  const [params, setParams] = useSearchParams();
  const tab = tabOf(params.get("tab"));
  const narrow = useMediaQuery(NARROW);
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), CLOCK_MS);
    return () => clearInterval(timer);
  }, []);

  const openTab = useCallback(
    (next: TabValue) => {
      setParams(
        (old) => {
          const p = new URLSearchParams(old);
          p.set("tab", next);
          return p;
        },
        { replace: true },
      );
    },
    [setParams],
  );
  const context = useMemo<AdminContextValue>(() => ({ api, offerError, now, openTab }), [api, offerError, now, openTab]);
  const label = TABS.find((t) => t.value === tab)!.label;
  const Panel = PANELS[tab];
  const tabs = (
    <Tabs
      label="Admin sections"
      value={tab}
      onChange={openTab}
      size="sm"
      options={TABS.map((t) => ({ value: t.value, label: narrow ? t.short : t.label }))}
      panelId={(v) => `admin-panel-${v}`}
      className="admin-tabs"
    />
  );

  return (
    <AdminContext.Provider value={context}>
      <div className="page admin-page">
        <PageHeader title="Admin" actions={narrow ? undefined : tabs} className="admin-header" />
        {narrow && <div className="admin-tabs-row">{tabs}</div>}
        <div role="tabpanel" id={`admin-panel-${tab}`} aria-label={label} className="admin-panel">
          <Suspense fallback={<SkeletonLines n={6} />}>
            <Panel key={tab} />
          </Suspense>
        </div>
        <p className="admin-privacy">
          <Icon name="eye-off" size={14} />
          {privacyNote(tab)}
        </p>
      </div>
    </AdminContext.Provider>
  );
}
