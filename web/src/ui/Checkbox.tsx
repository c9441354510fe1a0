// A square checkbox on a real input, optionally in a project's colour.
import { useEffect, useRef, type CSSProperties, type ReactNode } from "react";
import { bestInk, ensureContrast, isColour } from "../lib/theme/colour";
import { useColors } from "./colors";
import { Icon } from "./Icon";
import { cx } from "./cx";
import "./Checkbox.css";

export interface CheckboxProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  label?: ReactNode;
  "aria-label"?: string;
  /** A custom colour, such as a project's. */
  colour?: string;
  /** Dashed border: this colour is hard to tell apart under the colour vision. */
  dashed?: boolean;
  indeterminate?: boolean;
  disabled?: boolean;
  className?: string;
  id?: string;
}

export function Checkbox({
  checked,
  onChange,
  label,
  colour,
  dashed = false,
  indeterminate = false,
  disabled,
  className,
  id,
  ...aria
}: CheckboxProps) {
  const { colors } = useColors();
  const input = useRef<HTMLInputElement | null>(null);
  useEffect(() => {
    if (input.current) input.current.indeterminate = indeterminate;
  }, [indeterminate]);
  let style: CSSProperties | undefined;
  if (colour && isColour(colour)) {
    const against = colors.dark ? colors.card : colors.panel;
    style = {
      "--checkbox-colour": colour,
      "--checkbox-border": ensureContrast(colour, against, 3),
      "--checkbox-tick": bestInk(colour) ?? "#ffffff",
    } as CSSProperties;
  }
  return (
    <label className={cx("ui-checkbox", disabled && "is-disabled", className)}>
      <input
        ref={input}
        id={id}
        type="checkbox"
        className="ui-checkbox__input"
        checked={checked}
        disabled={disabled}
        aria-label={aria["aria-label"]}
        onChange={(e) => onChange(e.currentTarget.checked)}
      />
      <span className={cx("ui-checkbox__box", dashed && "is-dashed", style && "has-colour")} style={style} aria-hidden="true">
        {indeterminate ? (
          <Icon name="plus" size={12} strokeWidth={0} />
        ) : (
          <Icon name="check" size={12} strokeWidth={2.25} className="ui-checkbox__tick" />
        )}
      </span>
      {label && <span className="ui-checkbox__label">{label}</span>}
    </label>
  );
}
