// Small pills: badges for counts and states, chips for filters and tags.
import type { CSSProperties, ReactNode } from "react";
import { Icon, type IconName } from "./Icon";
import { cx } from "./cx";
import "./Badge.css";

export type BadgeTone = "neutral" | "accent" | "solid" | "danger";

export function Badge({ tone = "neutral", children, className }: { tone?: BadgeTone; children: ReactNode; className?: string }) {
  return <span className={cx("ui-badge", `ui-badge--${tone}`, className)}>{children}</span>;
}

export interface ChipProps {
  children: ReactNode;
  pressed?: boolean;
  onClick?: () => void;
  /** Makes the chip removable; the close mark calls this. */
  onRemove?: () => void;
  removeLabel?: string;
  /** A colour dot before the text. */
  colour?: string;
  icon?: IconName;
  className?: string;
  title?: string;
}

export function Chip({ children, pressed, onClick, onRemove, removeLabel, colour, icon, className, title }: ChipProps) {
  const lead = (
    <>
      {colour && <span className="ui-chip__dot" style={{ "--dot": colour } as CSSProperties} aria-hidden="true" />}
      {icon && <Icon name={icon} size={12} />}
    </>
  );
  const tinted = pressed || onRemove !== undefined;
  const classes = cx("ui-chip", tinted && "is-tinted", className);
  if (onRemove) {
    return (
      <span className={classes} title={title}>
        {onClick ? (
          <button type="button" className="ui-chip__main" aria-pressed={pressed} onClick={onClick}>
            {lead}
            {children}
          </button>
        ) : (
          <span className="ui-chip__main">
            {lead}
            {children}
          </span>
        )}
        <button
          type="button"
          className="ui-chip__remove"
          aria-label={removeLabel ?? `Remove ${typeof children === "string" ? children : ""}`.trim()}
          onClick={onRemove}
        >
          <Icon name="close" size={10} strokeWidth={2} />
        </button>
      </span>
    );
  }
  if (onClick)
    return (
      <button type="button" className={classes} aria-pressed={pressed} onClick={onClick} title={title}>
        {lead}
        {children}
      </button>
    );
  return (
    <span className={classes} title={title}>
      {lead}
      {children}
    </span>
  );
}
