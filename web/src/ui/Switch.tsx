// An on/off switch.
import { useId, type ReactNode } from "react";
import { cx } from "./cx";
import "./Switch.css";

export interface SwitchProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  label?: ReactNode;
  "aria-label"?: string;
  disabled?: boolean;
  className?: string;
  id?: string;
}

export function Switch({ checked, onChange, label, disabled, className, id, ...aria }: SwitchProps) {
  const labelId = useId();
  const toggle = () => {
    if (!disabled) onChange(!checked);
  };
  return (
    <span className={cx("ui-switch-wrap", disabled && "is-disabled", className)}>
      <button
        id={id}
        type="button"
        role="switch"
        aria-checked={checked}
        aria-label={label ? undefined : aria["aria-label"]}
        aria-labelledby={label ? labelId : undefined}
        disabled={disabled}
        className="ui-switch"
        onClick={toggle}
      >
        <span className="ui-switch__knob" />
      </button>
      {label && (
        <span id={labelId} className="ui-switch__label" onClick={toggle}>
          {label}
        </span>
      )}
    </span>
  );
}
