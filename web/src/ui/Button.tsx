// Buttons: text buttons in seven variants and four sizes, and square icon
// buttons that name themselves through a tooltip.
import type { ButtonHTMLAttributes, Ref } from "react";
import { Icon, type IconName } from "./Icon";
import { Tooltip } from "./Tooltip";
import { cx } from "./cx";
import "./Button.css";

export type ButtonVariant = "primary" | "secondary" | "ghost" | "danger" | "danger-ghost" | "link" | "danger-link";

/** The variants that look like a link in the text: they take no size. */
const LINK_VARIANTS: ReadonlySet<ButtonVariant> = new Set(["link", "danger-link"]);
export type ButtonSize = "xs" | "sm" | "md" | "lg";

/** The class list of a button look, for links and other elements styled as buttons. */
export function buttonClass({
  variant = "secondary",
  size = "md",
  className,
}: { variant?: ButtonVariant; size?: ButtonSize; className?: string | undefined } = {}): string {
  return cx("ui-btn", `ui-btn--${variant}`, !LINK_VARIANTS.has(variant) && `ui-btn--${size}`, className);
}

const ICON_SIZE: Record<ButtonSize, number> = { xs: 12, sm: 14, md: 16, lg: 16 };

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  icon?: IconName;
  trailingIcon?: IconName;
  busy?: boolean;
  ref?: Ref<HTMLButtonElement>;
}

export function Button({
  variant = "secondary",
  size = "md",
  icon,
  trailingIcon,
  busy = false,
  disabled,
  type = "button",
  className,
  children,
  ...rest
}: ButtonProps) {
  const iconSize = ICON_SIZE[size];
  return (
    <button
      type={type}
      className={buttonClass({ variant, size, className })}
      disabled={disabled || busy}
      aria-busy={busy || undefined}
      {...rest}
    >
      {busy ? (
        <span className="ui-spinner" style={{ width: iconSize, height: iconSize }} aria-hidden="true" />
      ) : (
        icon && <Icon name={icon} size={iconSize} />
      )}
      {children}
      {trailingIcon && <Icon name={trailingIcon} size={iconSize} className="ui-btn__trailing" />}
    </button>
  );
}

const ICON_BUTTON_ICON: Record<ButtonSize, number> = { xs: 14, sm: 16, md: 16, lg: 18 };

export interface IconButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, "children"> {
  label: string;
  icon: IconName;
  size?: ButtonSize;
  variant?: Exclude<ButtonVariant, "link" | "danger-link">;
  shortcut?: string;
  noTooltip?: boolean;
  iconSize?: number;
  ref?: Ref<HTMLButtonElement>;
}

export function IconButton({
  label,
  icon,
  size = "md",
  variant = "ghost",
  shortcut,
  noTooltip = false,
  iconSize,
  type = "button",
  className,
  ...rest
}: IconButtonProps) {
  const button = (
    <button
      type={type}
      aria-label={label}
      className={cx("ui-btn", `ui-btn--${variant}`, "ui-iconbtn", `ui-iconbtn--${size}`, className)}
      {...rest}
    >
      <Icon name={icon} size={iconSize ?? ICON_BUTTON_ICON[size]} />
    </button>
  );
  if (noTooltip) return button;
  return (
    <Tooltip label={label} shortcut={shortcut} disabled={rest.disabled}>
      {button}
    </Tooltip>
  );
}
