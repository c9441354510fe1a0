// Time and length fields: typed text or a choice from the list.
import { formatLength, lengthOptions, nearestLengthOption, nearestTimeOption, nowTime, parseLengthField, parseTimeField, timeOptions } from "../../../../lib/dates/time";
import { clockLabel } from "../../model/quickAdd/addBox";
import { ComboField } from "./ComboField";

export interface TimeFieldProps {
  value: string | null;
  onCommit: (time: string) => void;
  step?: number;
  /** For an end time: options run from this start, with their lengths. */
  startFrom?: string | null;
  label?: string;
  /** "Time" unless the field says what no time means ("No time"). */
  placeholder?: string;
  size?: "sm" | "md";
  autoFocus?: boolean;
}

export function TimeField({ value, onCommit, step = 15, startFrom, label = "Time", placeholder = "Time", size, autoFocus }: TimeFieldProps) {
  const options = timeOptions(step, startFrom).map((o) => ({
    value: o.time,
    label: clockLabel(o.time),
    ...(o.after !== undefined ? { hint: formatLength(o.after) } : {}),
  }));
  return (
    <ComboField
      value={value}
      format={clockLabel}
      parse={parseTimeField}
      options={options}
      nearest={(v) => nearestTimeOption(timeOptions(step, startFrom), v ?? nowTime(), startFrom)}
      onCommit={onCommit}
      label={label}
      placeholder={placeholder}
      invalidHint="Type a time like 7, 7:30, 730 or 7pm"
      size={size}
      autoFocus={autoFocus}
      className="time-field"
    />
  );
}

export interface LengthFieldProps {
  value: number | null;
  onCommit: (minutes: number) => void;
  label?: string;
  size?: "sm" | "md";
  disabled?: boolean;
}

export function LengthField({ value, onCommit, label = "Length", size, disabled }: LengthFieldProps) {
  const list = lengthOptions(value);
  return (
    <ComboField
      value={value}
      format={formatLength}
      parse={parseLengthField}
      options={list.map((m) => ({ value: m, label: formatLength(m) }))}
      nearest={(v) => list.indexOf(nearestLengthOption(list, v))}
      onCommit={onCommit}
      label={label}
      placeholder="Length"
      invalidHint="Type a length like 40, 1h, 1h30 or 2.5h"
      size={size}
      disabled={disabled}
      className="length-field"
    />
  );
}
