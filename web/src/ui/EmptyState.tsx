// What a list or page shows when there is nothing in it yet.
import type { ReactNode } from "react";
import { Icon, type IconName } from "./Icon";
import { cx } from "./cx";
import "./EmptyState.css";

export interface EmptyStateProps {
  icon?: IconName;
  title: ReactNode;
  hint?: ReactNode;
  action?: ReactNode;
  compact?: boolean;
  className?: string;
}

export function EmptyState({ icon, title, hint, action, compact = false, className }: EmptyStateProps) {
  return (
    <div className={cx("ui-empty", compact && "ui-empty--compact", className)}>
      {icon && (
        <div className="ui-empty__bubble" aria-hidden="true">
          <Icon name={icon} size={compact ? 18 : 20} />
        </div>
      )}
      <div className="ui-empty__title">{title}</div>
      {hint && <div className="ui-empty__hint">{hint}</div>}
      {action && <div className="ui-empty__action">{action}</div>}
    </div>
  );
}
