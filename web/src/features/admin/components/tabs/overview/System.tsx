// The overview's server side: the server itself, Google and the background
// jobs.
import { Button, Icon } from "../../../../../ui";
import { diskLevel, formatCount, formatDuration, formatSize, partOfTotal } from "../../../model/display";
import { errorRateText } from "../../../model/overview";
import type { Overview } from "../../../model/overviewReplies";
import { Section, Tag } from "../../bits";
import { useAdmin } from "../../context";

export function Server({ o }: { o: Overview }) {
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

export function Google({ o }: { o: Overview }) {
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

export function Jobs({ o }: { o: Overview }) {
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
