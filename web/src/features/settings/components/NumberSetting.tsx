// Number controls of settings rows: a number field with its unit, and the
// Auto/Custom pair over one. Each accepted value is stored at once; text the
// field can't take stays in it, marked invalid, and is dropped on leaving.
import { useState, type ReactNode } from "react";
import { NumberInput } from "../../../ui/Input";
import { Segmented } from "../../../ui/Segmented";
import { acceptNumber, customValue, type NumberBounds } from "../model/numberField";
import "./NumberSetting.css";

export interface NumberSettingProps extends NumberBounds {
  value: number;
  onChange: (value: number) => void;
  /** The field's accessible name. */
  label: string;
  unit: ReactNode;
}

export function NumberSetting({ value, onChange, label, unit, min, max, step = 1 }: NumberSettingProps) {
  const [draft, setDraft] = useState(String(value));
  // A stored change (a reset, another device) replaces what the field shows.
  const [shown, setShown] = useState(value);
  if (value !== shown) {
    setShown(value);
    setDraft(String(value));
  }
  const accepted = acceptNumber(draft, { min, max, step });
  return (
    <span className="settings-number">
      <NumberInput
        digits={4}
        aria-label={label}
        min={min}
        max={max}
        step={step}
        value={draft}
        aria-invalid={accepted === null || undefined}
        title={accepted === null ? `From ${min} to ${max}` : undefined}
        onChange={(e) => {
          const text = e.target.value;
          setDraft(text);
          const next = acceptNumber(text, { min, max, step });
          if (next !== null && next !== value) onChange(next);
        }}
        onBlur={() => setDraft(String(value))}
      />
      <span className="settings-number__unit">{unit}</span>
    </span>
  );
}

export interface AutoCustomProps extends Omit<NumberSettingProps, "value"> {
  /** 0 means Auto. */
  value: number;
  /** What Custom starts from while the value is Auto. */
  fallback: number;
}

export function AutoCustom({ value, onChange, label, fallback, ...field }: AutoCustomProps) {
  const auto = value === 0;
  return (
    <span className="settings-inline">
      <Segmented<"auto" | "custom">
        label={label}
        value={auto ? "auto" : "custom"}
        onChange={(mode) => onChange(mode === "auto" ? 0 : customValue(value, fallback))}
        options={[
          { value: "auto", label: "Auto" },
          { value: "custom", label: "Custom" },
        ]}
      />
      {!auto && <NumberSetting value={value} onChange={onChange} label={label} {...field} />}
    </span>
  );
}
