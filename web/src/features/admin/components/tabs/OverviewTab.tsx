// The overview: totals, alerts, errors and feedback, crash-free starts,
// growth and activity, storage, the server, Google and background jobs
// (each part beyond the totals in overview/). Its three calls load and fail
// on their own.
import { Skeleton } from "../../../../ui";
import { formatCount, formatSize } from "../../model/display";
import { readAlerts, readOverview, readSummary, type Overview } from "../../model/overviewReplies";
import { LoadError, StatCard, StatSkeletons } from "../bits";
import { useAdmin } from "../context";
import { useAdminData } from "../useAdminData";
import { Alerts } from "./overview/Alerts";
import { Charts } from "./overview/Charts";
import { CrashFree, ErrorsAndFeedback } from "./overview/ErrorsSummary";
import { Google, Jobs, Server } from "./overview/System";

export default function OverviewTab() {
  const { api } = useAdmin();
  const overview = useAdminData(async () => readOverview(await api.overview()));
  const alerts = useAdminData(async () => readAlerts(await api.alerts()));
  const summary = useAdminData(async () => readSummary(await api.errorSummary()));
  const o = overview.data;

  return (
    <div className="admin-stack">
      {overview.error ? (
        <LoadError text={overview.error} onRetry={overview.reload} />
      ) : !o ? (
        <StatSkeletons n={8} />
      ) : (
        <Totals o={o} />
      )}
      {alerts.loading && !alerts.data ? (
        <Skeleton className="admin-block-skeleton" />
      ) : alerts.data && !alerts.error ? (
        <Alerts a={alerts.data} reload={alerts.reload} />
      ) : null}
      {summary.loading && !summary.data ? (
        <div className="admin-grid-2">
          <Skeleton className="admin-block-skeleton" />
          <Skeleton className="admin-block-skeleton" />
        </div>
      ) : summary.data && !summary.error ? (
        <div className="admin-grid-2">
          <ErrorsAndFeedback s={summary.data} />
          <CrashFree s={summary.data} />
        </div>
      ) : null}
      {!overview.error && <Charts o={o} />}
      {o && !overview.error && (
        <div className="admin-grid-2">
          <Server o={o} />
          <div className="admin-stack">
            <Google o={o} />
            <Jobs o={o} />
          </div>
        </div>
      )}
    </div>
  );
}

function Totals({ o }: { o: Overview }) {
  return (
    <div className="admin-stats">
      <StatCard icon="users" label="Users" value={formatCount(o.users.total)} hint={o.users.disabled > 0 ? `${formatCount(o.users.disabled)} disabled` : "none disabled"} />
      <StatCard
        icon="sync"
        label="Active today"
        value={formatCount(o.users.active_1d)}
        hint={`${formatCount(o.users.active_7d)} this week · ${formatCount(o.users.active_30d)} this month`}
      />
      <StatCard
        icon="home"
        label="Devices"
        value={formatCount(o.devices.web + o.devices.desktop)}
        hint={`${formatCount(o.devices.web)} web · ${formatCount(o.devices.desktop)} desktop`}
      />
      <StatCard
        icon="size"
        label="Storage"
        value={formatSize(o.storage.db_bytes + o.storage.att_bytes)}
        hint={`${formatSize(o.storage.db_bytes)} data · ${formatSize(o.storage.att_bytes)} files`}
      />
    </div>
  );
}
