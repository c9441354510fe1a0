// The Metrics page: dashboards of sprints, worked time and the game's ledger, in
// a project scope shared with Progress. The tab lives in the address
// (replaced, not pushed); each tab loads on first use and is recomputed
// every minute.
import { lazy, Suspense, useEffect, useState } from "react";
import { useSearchParams } from "react-router";
import { useEngine } from "../../../bindings/engineContext";
import { PageHeader } from "../../../ui/PageHeader";
import { Tabs } from "../../../ui/Segmented";
import { SkeletonLines } from "../../../ui/Skeleton";
import { adhdSettings, AccountWide, ProjectPicker, useMetricsProject } from "../../progress";
import { offeredTabs, TAB_LABELS, tabFor, type MetricsTab } from "../model/tabs";
import "./MetricsPage.css";

const SprintsTab = lazy(() => import("../components/SprintsTab"));
const TimeTab = lazy(() => import("../components/TimeTab"));
const XpTab = lazy(() => import("../components/XpTab"));

function useMinuteTick(): void {
  const [, setTick] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => setTick((n) => n + 1), 60_000);
    return () => clearInterval(timer);
  }, []);
}

export default function MetricsPage() {
  const engine = useEngine();
  useMinuteTick();
  const adhd = adhdSettings(engine).enabled;
  const scoped = useMetricsProject(engine);
  const [params, setParams] = useSearchParams();
  const tab = tabFor(params.get("tab"), adhd);
  const setParam = (key: string, value: string) =>
    setParams(
      (old) => {
        const p = new URLSearchParams(old);
        p.set(key, value);
        return p;
      },
      { replace: true },
    );
  const choose = (next: MetricsTab) => setParam("tab", next);
  return (
    <div className="page metrics-page">
      <PageHeader title="Metrics" />
      <div className="metrics-page__bar">
        <Tabs label="Metrics" value={tab} options={offeredTabs(adhd).map((t) => ({ value: t, label: TAB_LABELS[t] }))} onChange={choose} />
        <ProjectPicker engine={engine} scope={scoped.scope} onChange={scoped.setScope} />
        {tab === "xp" && scoped.scope !== undefined && <AccountWide />}
      </div>
      <Suspense fallback={<SkeletonLines n={6} />}>
        {tab === "sprints" && (
          <SprintsTab
            engine={engine}
            scope={scoped.scope}
            sprintParam={params.get("sprint")}
            onSprint={(id) => setParam("sprint", id)}
            onShowAll={() => scoped.setScope(undefined)}
          />
        )}
        {tab === "time" && <TimeTab engine={engine} scope={scoped.scope} name={scoped.name} />}
        {tab === "xp" && <XpTab engine={engine} scope={scoped.scope} name={scoped.name} />}
      </Suspense>
    </div>
  );
}
