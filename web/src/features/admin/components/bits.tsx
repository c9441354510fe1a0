// Small pieces every tab uses: tags, stat cards, times, load errors, changes.
import type { ReactNode } from "react";
import { Button, Icon, Skeleton, type IconName } from "../../../ui";
import { formatDateTime, relativeTime } from "../model/display";
import type { Change } from "../model/traffic";
import { useAdmin } from "./context";

export type Tone = "ok" | "bad" | "warn" | "muted" | "accent";

export function Tag({ icon, tone, children, title }: { icon?: IconName; tone: Tone; children: ReactNode; title?: string | undefined }) {
  return (
    <span className={`admin-tag admin-tag--${tone}`} title={title}>
      {icon && <Icon name={icon} size={12} />}
      {children}
    </span>
  );
}

export function StatusTag({ status }: { status: string }) {
  if (status === "disabled")
    return (
      <Tag icon="lock" tone="bad">
        Disabled
      </Tag>
    );
  if (status === "deleted")
    return (
      <Tag icon="trash" tone="muted">
        Deleted
      </Tag>
    );
  return (
    <Tag icon="check" tone="ok">
      Active
    </Tag>
  );
}

export function GoogleTag({ google }: { google: { connected: boolean; needs_reauth: boolean } }) {
  if (google.needs_reauth)
    return (
      <Tag icon="warning" tone="warn">
        Needs reconnect
      </Tag>
    );
  if (google.connected)
    return (
      <Tag icon="check" tone="ok">
        Connected
      </Tag>
    );
  return (
    <Tag icon="close" tone="muted">
      Not connected
    </Tag>
  );
}

export function OwnerTag() {
  return (
    <Tag icon="lock" tone="muted">
      Owner
    </Tag>
  );
}

export function JobTag({ job, label }: { job: { last_error: string | null } | null; label: string }) {
  if (job)
    return (
      <Tag icon="alert" tone="bad" title={job.last_error ?? undefined}>
        {label} failing
      </Tag>
    );
  return (
    <Tag icon="check" tone="muted">
      OK
    </Tag>
  );
}

/** A time relative to the console's clock, with the full date and time as its title. */
export function RelTime({ ms }: { ms: number | null }) {
  const { now } = useAdmin();
  const text = relativeTime(ms, now);
  if (ms === null) return <span>{text}</span>;
  return (
    <time dateTime={new Date(ms).toISOString()} title={formatDateTime(ms)}>
      {text}
    </time>
  );
}

export function StatCard({
  label,
  icon,
  value,
  hint,
  tone,
  extra,
  title,
}: {
  label: ReactNode;
  icon?: IconName;
  value: ReactNode;
  hint?: ReactNode;
  tone?: "bad";
  extra?: ReactNode;
  title?: string;
}) {
  return (
    <div className={`admin-stat${tone === "bad" ? " admin-stat--bad" : ""}`} title={title}>
      <div className="admin-stat__label">
        {icon && <Icon name={icon} size={14} className="admin-stat__icon" />}
        {label}
      </div>
      <div className="admin-stat__value">{value}</div>
      {extra && <div className="admin-stat__extra">{extra}</div>}
      {hint && <div className="admin-stat__hint">{hint}</div>}
    </div>
  );
}

export function StatSkeletons({ n }: { n: number }) {
  return (
    <div className="admin-stats" aria-busy="true">
      <span className="sr-only">Loading…</span>
      {Array.from({ length: n }, (_, i) => (
        <Skeleton key={i} className="admin-stat-skeleton" />
      ))}
    </div>
  );
}

export function RowSkeletons({ n, className = "admin-row-skeleton" }: { n: number; className?: string }) {
  return (
    <div className="admin-skeletons" aria-busy="true">
      <span className="sr-only">Loading…</span>
      {Array.from({ length: n }, (_, i) => (
        <Skeleton key={i} className={className} />
      ))}
    </div>
  );
}

export function LoadError({ text, onRetry }: { text: string; onRetry: () => void }) {
  return (
    <div className="admin-load-error" role="alert">
      <Icon name="alert" size={16} />
      <span>Couldn’t load: {text}</span>
      <Button size="sm" icon="sync" onClick={onRetry}>
        Try again
      </Button>
    </div>
  );
}

/** More is better, except for search positions, where the change says which it is. */
function changeTone(change: Change): "good" | "bad" | "flat" {
  if (change.direction === "flat") return "flat";
  if (change.note) return change.note === "(better)" ? "good" : "bad";
  return change.direction === "up" ? "good" : "bad";
}

/** A change against the period before, with its arrow and the period as title. */
export function ChangeNote({ change, period }: { change: Change; period: string }) {
  return (
    <span className={`admin-change admin-change--${changeTone(change)}`} title={period}>
      {change.direction !== "flat" && <Icon name={change.direction === "up" ? "arrow-up" : "arrow-down"} size={12} />}
      {change.text}
      {change.note && ` ${change.note}`}
    </span>
  );
}

export function Section({ title, icon, action, children, className }: { title: ReactNode; icon?: IconName; action?: ReactNode; children: ReactNode; className?: string }) {
  return (
    <section className={`admin-card${className ? ` ${className}` : ""}`}>
      <header className="admin-card__head">
        <h2 className="admin-card__title">
          {icon && <Icon name={icon} size={16} />}
          {title}
        </h2>
        {action && <div className="admin-card__action">{action}</div>}
      </header>
      {children}
    </section>
  );
}
