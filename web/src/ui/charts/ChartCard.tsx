// The card around a chart: its title, value and actions, a skeleton while
// loading, and a compact empty state when there is nothing to draw.
import type { ReactNode } from "react";
import { EmptyState } from "../EmptyState";
import { Icon, type IconName } from "../Icon";
import { Skeleton } from "../Skeleton";

export interface ChartCardProps {
  title: ReactNode;
  value?: ReactNode;
  subtitle?: ReactNode;
  actions?: ReactNode;
  loading?: boolean;
  empty?: boolean;
  emptyTitle?: ReactNode;
  emptyHint?: ReactNode;
  emptyIcon?: IconName;
  height?: number;
  footer?: ReactNode;
  children?: ReactNode;
  className?: string;
}

const SKELETON_BARS = [45, 70, 55, 85, 60, 75, 40];

export function ChartCard({
  title,
  value,
  subtitle,
  actions,
  loading = false,
  empty = false,
  emptyTitle = "No data yet",
  emptyHint,
  emptyIcon = "chart",
  height = 200,
  footer,
  children,
  className,
}: ChartCardProps) {
  return (
    <section className={["chart-card", className].filter(Boolean).join(" ")}>
      <header className="chart-card__head">
        <div className="chart-card__titles">
          <h3 className="chart-card__title">{title}</h3>
          {subtitle && <div className="chart-card__subtitle">{subtitle}</div>}
        </div>
        {value !== undefined && <div className="chart-card__value">{value}</div>}
        {actions && <div className="chart-card__actions">{actions}</div>}
      </header>
      {loading ? (
        <div className="chart-card__skeleton" style={{ height }} aria-busy="true">
          <span className="sr-only">Loading…</span>
          {SKELETON_BARS.map((h, i) => (
            <Skeleton key={i} className="chart-card__skeleton-bar" style={{ height: `${h}%` }} />
          ))}
        </div>
      ) : empty ? (
        <div className="chart-card__empty" style={{ minHeight: height }}>
          <EmptyState compact icon={emptyIcon} title={emptyTitle} hint={emptyHint} />
        </div>
      ) : (
        children
      )}
      {footer && <footer className="chart-card__footer">{footer}</footer>}
    </section>
  );
}

export function SectionCard({ title, icon, action, children }: { title: ReactNode; icon?: IconName; action?: ReactNode; children: ReactNode }) {
  return (
    <section className="section-card">
      <header className="section-card__head">
        <h3 className="section-card__title">
          {icon && <Icon name={icon} size={16} />}
          {title}
        </h3>
        {action && <div className="section-card__action">{action}</div>}
      </header>
      {children}
    </section>
  );
}
