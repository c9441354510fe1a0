// Page titles, section headings, and rows inside popovers.
import type { ButtonHTMLAttributes, CSSProperties, ReactNode } from "react";
import { Icon, type IconName } from "./Icon";
import { cx } from "./cx";
import "./PageHeader.css";

export interface PageHeaderProps {
  title: ReactNode;
  /** A colour dot before the title, such as a project's colour. */
  dot?: string;
  subtitle?: ReactNode;
  actions?: ReactNode;
  className?: string;
}

export function PageHeader({ title, dot, subtitle, actions, className }: PageHeaderProps) {
  return (
    <header className={cx("ui-page-header", className)}>
      <div className="ui-page-header__text">
        <h1 className="ui-page-header__title">
          {dot && <span className="ui-page-header__dot" style={{ "--dot": dot } as CSSProperties} aria-hidden="true" />}
          {title}
        </h1>
        {subtitle && <div className="ui-page-header__subtitle">{subtitle}</div>}
      </div>
      {actions && <div className="ui-page-header__actions">{actions}</div>}
    </header>
  );
}

export function SectionHeading({
  children,
  tone = "neutral",
  as: Tag = "h2",
  className,
  id,
}: {
  children: ReactNode;
  tone?: "neutral" | "danger";
  as?: "h2" | "h3" | "h4";
  className?: string;
  id?: string;
}) {
  return (
    <Tag id={id} className={cx("ui-section-heading", tone === "danger" && "is-danger", className)}>
      {children}
    </Tag>
  );
}

export interface PanelItemProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  icon?: IconName;
  hint?: ReactNode;
  danger?: boolean;
  selected?: boolean;
}

export function PanelItem({ icon, hint, danger, selected, className, children, type = "button", ...rest }: PanelItemProps) {
  return (
    <button
      type={type}
      className={cx("ui-panel-item", danger && "is-danger", selected && "is-selected", className)}
      {...rest}
    >
      {icon && <Icon name={icon} className="ui-panel-item__icon" />}
      <span className="ui-panel-item__label">{children}</span>
      {hint && <span className="ui-panel-item__hint">{hint}</span>}
    </button>
  );
}

export function PanelSeparator() {
  return <div role="separator" className="ui-panel-separator" />;
}
