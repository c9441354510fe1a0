// The overview: totals, alerts, errors and feedback, crash-free starts,
// growth and activity, storage, the server, Google and background jobs.
// Its three calls load and fail on their own.
import { Link } from "react-router";
import { Button, Icon, Skeleton, toast } from "../../../../ui";
import { BarChart, ChartCard, LineChart } from "../../../../ui/charts";
import { diskLevel, formatCount, formatDuration, formatSize, partOfTotal, weekLabel } from "../../model/display";
import { CRASH_FREE_TARGET, compareClients, crashFreeText, errorRateText, meetsTarget, orderAlerts } from "../../model/overview";
import {
  alertEventLabel,
  alertsHeadline,
  readAlerts,
  readOverview,
  readSummary,
  type AlertsState,
  type ErrorSummary,
  type Overview,
} from "../../model/overviewReplies";
import { obj, str } from "../../model/read";
import { LoadError, RelTime, Section, StatCard, StatSkeletons, Tag } from "../bits";
import { useAdmin } from "../context";
import { useAction } from "../useAction";
import { useAdminData } from "../useAdminData";

const sizeFormat = (v: number) => formatSize(v);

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

function Alerts({ a, reload }: { a: AlertsState; reload: () => void }) {
  const { api } = useAdmin();
  const { busy, run } = useAction();
  const head = alertsHeadline(a);
  const rules = orderAlerts(a.alerts);

  const check = async () => {
    await run("check", () => api.runAlertChecks(), "Couldn’t run the checks");
    reload();
  };
  const testEmail = async () => {
    const reply = await run("email", () => api.testEmail(), "Couldn’t send the test email");
    if (reply === undefined) return;
    const r = obj(reply);
    const result = str(r.result);
    if (result === "sent") toast({ title: "Test email sent", description: `To ${str(r.to) ?? ""}`, tone: "success" });
    else if (result === "logged") toast({ title: "Written to the server log", description: "Email isn’t set up (RESEND_API_KEY), so nothing was sent." });
    else toast({ title: "The test email failed", description: str(r.error) ?? "", tone: "danger" });
    reload();
  };

  return (
    <Section
      title="Alerts"
      icon="bell"
      action={
        <div className="admin-actions">
          <Button size="sm" icon="sync" busy={busy === "check"} onClick={() => void check()}>
            Check now
          </Button>
          <Button size="sm" icon="message" busy={busy === "email"} onClick={() => void testEmail()}>
            Send test email
          </Button>
        </div>
      }
    >
      <p className="admin-line">
        <Tag icon={head.icon} tone={head.tone}>
          {head.text}
        </Tag>{" "}
        <span className="admin-muted">
          Checked every {formatDuration(a.check_every_s)}
          {a.last_run_at !== null && (
            <>
              {" · last "}
              <RelTime ms={a.last_run_at} />
            </>
          )}
        </span>
      </p>
      <p className="admin-small">
        {a.email.configured ? (
          <span>
            Emails go to {a.email.to ?? "–"} from {a.email.from ?? "–"}.
          </span>
        ) : (
          <span className="admin-danger">
            <Icon name="warning" size={14} className="admin-inline-icon" />
            Email isn’t set up: alerts are only written to the server log. Add RESEND_API_KEY to the server’s environment file.
          </span>
        )}{" "}
        Deep health check for outside monitors: {a.deep_health ? "on" : "off (no HEALTH_TOKEN)"}.
      </p>
      {rules.length > 0 && (
        <ul className="admin-rules">
          {rules.map((r) => (
            <li key={r.key} className="admin-rule">
              {r.firing ? (
                <Tag icon="alert" tone="bad">
                  Firing
                </Tag>
              ) : (
                <Tag icon="check" tone="muted">
                  OK
                </Tag>
              )}
              <div className="admin-rule__body">
                <div className={r.firing ? "admin-strong" : undefined}>{r.title}</div>
                <div className="admin-muted admin-small">
                  {r.summary}
                  {r.firing && (
                    <>
                      {" · since "}
                      <RelTime ms={r.since} />
                    </>
                  )}
                </div>
                {r.firing && r.detail && <div className="admin-small">{r.detail}</div>}
              </div>
            </li>
          ))}
        </ul>
      )}
      <details className="admin-details">
        <summary>
          History
          {a.history.length > 0 && ` (${a.history.length})`}
        </summary>
        {a.history.length === 0 ? (
          <p className="admin-muted admin-small">Nothing has fired yet.</p>
        ) : (
          <ul className="admin-history">
            {a.history.map((h) => (
              <li key={h.id}>
                <RelTime ms={h.at} /> <span className="admin-strong">{alertEventLabel(h.event)}</span> {h.title} · {h.summary}
                {h.email && <span className="admin-muted"> Email: {h.email}</span>}
              </li>
            ))}
          </ul>
        )}
      </details>
      <details className="admin-details">
        <summary>Thresholds</summary>
        <p className="admin-muted admin-small">Set in the server’s environment file, then restart the server (deploy/README.md, Monitoring).</p>
        <dl className="admin-props">
          {a.settings.map((s) => (
            <div key={s.env} className="admin-props__row">
              <dt>
                {s.label} <code>{s.env}</code>
              </dt>
              <dd>{s.value}</dd>
            </div>
          ))}
        </dl>
      </details>
    </Section>
  );
}

function ErrorsAndFeedback({ s }: { s: ErrorSummary }) {
  return (
    <Section title="Errors and feedback" icon="alert">
      <ul className="admin-facts">
        <li>
          {s.new_24h > 0 ? (
            <Tag icon="alert" tone="bad">
              {formatCount(s.new_24h)} new error {s.new_24h === 1 ? "group" : "groups"} since yesterday
            </Tag>
          ) : (
            <Tag icon="check" tone="ok">
              No new errors since yesterday
            </Tag>
          )}
        </li>
        {s.reopened_24h > 0 && (
          <li>
            <Tag icon="repeat" tone="warn">
              {formatCount(s.reopened_24h)} resolved {s.reopened_24h === 1 ? "one" : "ones"} came back
            </Tag>
          </li>
        )}
        <li>
          {formatCount(s.open)} open in all ·{" "}
          <Link to={{ search: "?tab=errors" }} replace className="admin-link">
            See errors
          </Link>
        </li>
        <li>
          {s.feedback_new > 0 ? (
            <Tag icon="message" tone="accent">
              {formatCount(s.feedback_new)} new feedback
            </Tag>
          ) : (
            <span className="admin-muted">No new feedback</span>
          )}{" "}
          ·{" "}
          <Link to={{ search: "?tab=feedback" }} replace className="admin-link">
            Read feedback
          </Link>
        </li>
      </ul>
    </Section>
  );
}

function CrashFree({ s }: { s: ErrorSummary }) {
  const versions = s.crash_free.versions.filter((v) => v.starts > 0 || v.crashed > 0).sort((a, b) => compareClients(a.client, b.client));
  return (
    <Section title="Crash-free sessions" icon="check">
      <p className="admin-muted admin-small">
        App starts without a crash, last {s.crash_free.days} days · target {Math.round(CRASH_FREE_TARGET * 100)}%
      </p>
      {versions.length === 0 ? (
        <p className="admin-muted">No app starts yet.</p>
      ) : (
        <table className="admin-table admin-table--compact">
          <thead>
            <tr>
              <th scope="col">Version</th>
              <th scope="col" className="num">
                Starts
              </th>
              <th scope="col" className="num">
                Crash-free
              </th>
            </tr>
          </thead>
          <tbody>
            {versions.map((v) => {
              const text = crashFreeText(v.starts, v.crashed);
              return (
                <tr key={v.client ?? ""}>
                  <td className="mono">{v.client ?? "unknown"}</td>
                  <td className="num">{formatCount(v.starts)}</td>
                  <td className="num">
                    {text === null ? (
                      "–"
                    ) : meetsTarget(v.starts, v.crashed) ? (
                      <Tag icon="check" tone="ok">
                        {text}
                      </Tag>
                    ) : (
                      <Tag icon="warning" tone="warn" title={`${formatCount(v.crashed)} of ${formatCount(v.starts)} sessions crashed`}>
                        {text} · below target
                      </Tag>
                    )}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
    </Section>
  );
}

function Charts({ o }: { o: Overview | undefined }) {
  const weeks = o?.signups_by_week ?? [];
  const days = o?.storage.by_day ?? [];
  return (
    <>
      <div className="admin-grid-2">
        <ChartCard
          title="Sign-ups per week"
          subtitle={o ? `Last ${weeks.length} weeks` : undefined}
          loading={!o}
          empty={!!o && weeks.length === 0}
          emptyIcon="users"
          height={180}
        >
          <BarChart
            label="Sign-ups per week"
            x={weeks.map((w) => weekLabel(w.week))}
            xType="week"
            series={[{ id: "signups", label: "Sign-ups", values: weeks.map((w) => w.count) }]}
            height={180}
          />
        </ChartCard>
        <ChartCard title="Active users" subtitle="Signed-in use in the last day, week and month" loading={!o} height={180}>
          {o && (
            <BarChart
              label="Active users"
              x={["Today", "7 days", "30 days"]}
              xType="category"
              series={[{ id: "active", label: "Active users", values: [o.users.active_1d, o.users.active_7d, o.users.active_30d] }]}
              height={180}
            />
          )}
        </ChartCard>
      </div>
      <ChartCard
        title="Storage over time"
        subtitle="Databases and attachment files, all users"
        loading={!o}
        empty={!!o && days.length === 0}
        emptyIcon="size"
        height={200}
      >
        <LineChart
          label="Storage over time"
          x={days.map((d) => d.day)}
          series={[
            { id: "db", label: "Databases", values: days.map((d) => d.db) },
            { id: "att", label: "Attachments", values: days.map((d) => d.att), dash: true },
          ]}
          format={sizeFormat}
          integer
          height={200}
          legend
        />
      </ChartCard>
    </>
  );
}

function Server({ o }: { o: Overview }) {
  const s = o.server;
  const free = s.disk_free_bytes ?? 0;
  const total = s.disk_total_bytes ?? 0;
  const disk = diskLevel(free, total);
  const pct = Math.round(disk.ratio * 100);
  const rate = errorRateText(s.errors_24h, s.requests_24h);
  return (
    <Section title="Server" icon="server">
      <div className="admin-disk">
        <div className="admin-line">
          <span className="admin-strong">Disk</span>{" "}
          <span className="admin-muted">
            {formatSize(disk.used)} of {formatSize(total)} used · {formatSize(free)} free
          </span>
        </div>
        <div
          role="meter"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={pct}
          aria-valuetext={`${pct}% used`}
          aria-label="Disk"
          className={`admin-meter${disk.level === "ok" ? "" : " admin-meter--danger"}`}
        >
          <div className="admin-meter__fill" style={{ width: `${pct}%` }} />
        </div>
        {disk.level === "ok" ? (
          <Tag icon="check" tone="muted">
            {pct}% used
          </Tag>
        ) : (
          <Tag icon="warning" tone="bad">
            {pct}% used: {disk.level === "critical" ? "almost full" : "getting full"}
          </Tag>
        )}
      </div>
      <dl className="admin-props">
        <Row label="Version">{s.version ?? "–"}</Row>
        <Row label="Uptime">{formatDuration(s.uptime_s)}</Row>
        <Row label="Memory">{formatSize(s.mem_rss_bytes)}</Row>
        <Row label="Requests (24 h)">{formatCount(s.requests_24h)}</Row>
        <Row label="Errors (24 h)">
          {s.errors_24h === 0 ? (
            <Tag icon="check" tone="ok">
              None
            </Tag>
          ) : (
            <span className={rate.high ? "admin-warn admin-strong" : undefined}>
              <Icon name="alert" size={12} /> {formatCount(s.errors_24h)} ({rate.text})
            </span>
          )}
        </Row>
        <Row label="Open sockets">{formatCount(s.ws_open)}</Row>
        <Row label="Open tenants">{formatCount(s.tenants_open)}</Row>
      </dl>
    </Section>
  );
}

function Row({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="admin-props__row">
      <dt>{label}</dt>
      <dd>{children}</dd>
    </div>
  );
}

function Google({ o }: { o: Overview }) {
  const g = o.google;
  const push = g.calendar_push;
  return (
    <Section title="Google" icon="calendar">
      <dl className="admin-props">
        <Row label="Connected">{formatCount(g.connected)}</Row>
        <Row label="Needs reconnect">
          <span className={g.needs_reauth > 0 ? "admin-warn admin-strong" : undefined}>{formatCount(g.needs_reauth)}</span>
        </Row>
        {g.calls_today && (
          <>
            <Row label="Calendar calls today (UTC)">
              {g.calendar_daily_limit !== null ? partOfTotal(g.calls_today.calendar, g.calendar_daily_limit) : formatCount(g.calls_today.calendar)}
            </Row>
            <Row label="Drive calls today">{formatCount(g.calls_today.drive)}</Row>
          </>
        )}
        {push && (
          <Row label="Calendar push">
            {push.enabled
              ? `${formatCount(push.live)} live${push.waiting > 0 ? ` · ${formatCount(push.waiting)} waiting` : ""}${push.failing > 0 ? ` · ${formatCount(push.failing)} failing` : ""}`
              : "off (polling)"}
          </Row>
        )}
      </dl>
    </Section>
  );
}

function Jobs({ o }: { o: Overview }) {
  const { openTab } = useAdmin();
  return (
    <Section
      title="Background jobs"
      icon="clock"
      action={
        o.jobs.failing > 0 ? (
          <Button size="sm" onClick={() => openTab("jobs")}>
            See jobs
          </Button>
        ) : undefined
      }
    >
      <p className="admin-line">
        {o.jobs.failing > 0 ? (
          <Tag icon="alert" tone="bad">
            {formatCount(o.jobs.failing)} failing
          </Tag>
        ) : (
          <Tag icon="check" tone="ok">
            None failing
          </Tag>
        )}{" "}
        <span className="admin-muted">{formatCount(o.jobs.queued)} queued</span>
      </p>
    </Section>
  );
}
