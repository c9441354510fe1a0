// A two-column grid of labelled values, as in a task's details.
import type { CSSProperties, ReactNode } from "react";
import { cx } from "./cx";
import "./PropertyList.css";

export interface PropertyListProps {
  children: ReactNode;
  labelWidth?: string;
  size?: "sm" | "md" | "lg";
  /** One column below 640 px. */
  stack?: boolean;
  className?: string;
}

export function PropertyList({ children, labelWidth = "6rem", size = "md", stack = false, className }: PropertyListProps) {
  return (
    <div
      className={cx("ui-props", `ui-props--${size}`, stack && "ui-props--stack", className)}
      style={{ "--props-label": labelWidth } as CSSProperties}
    >
      {children}
    </div>
  );
}

export interface PropertyRowProps {
  label?: ReactNode;
  hint?: ReactNode;
  strong?: boolean;
  children?: ReactNode;
  className?: string;
  id?: string;
}

export function PropertyRow({ label, hint, strong = false, children, className, id }: PropertyRowProps) {
  if (label === undefined || label === null)
    return (
      <div id={id} className={cx("ui-props__row", "ui-props__row--wide", className)}>
        <div className="ui-props__value">{children}</div>
      </div>
    );
  return (
    <div id={id} className={cx("ui-props__row", className)}>
      <div className={cx("ui-props__label", strong && "is-strong")}>
        <span>{label}</span>
        {hint && <span className="ui-props__hint">{hint}</span>}
      </div>
      <div className="ui-props__value">{children}</div>
    </div>
  );
}
