// A native date field that keeps what is typed to itself and commits only
// whole, valid dates inside its bounds.
import { useState } from "react";
import { Input, type InputProps } from "./Input";

const DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** A real calendar date "YYYY-MM-DD" within the optional bounds. */
export function isValidDate(text: string, min?: string, max?: string): boolean {
  const m = DATE.exec(text);
  if (!m) return false;
  const y = Number(m[1]);
  const mo = Number(m[2]);
  const d = Number(m[3]);
  if (mo < 1 || mo > 12 || d < 1) return false;
  const days = new Date(Date.UTC(y, mo, 0)).getUTCDate();
  if (d > days) return false;
  if (min && text < min) return false;
  if (max && text > max) return false;
  return true;
}

export interface DateInputProps extends Omit<InputProps, "value" | "onChange" | "type" | "min" | "max"> {
  value: string;
  onCommit: (date: string) => void;
  min?: string;
  max?: string;
}

export function DateInput({ value, onCommit, min, max, onBlur, ...rest }: DateInputProps) {
  const [text, setText] = useState(value);
  // A new value from outside replaces whatever is being typed.
  const [given, setGiven] = useState(value);
  if (given !== value) {
    setGiven(value);
    setText(value);
  }
  const invalid = text !== "" && !isValidDate(text, min, max);
  return (
    <Input
      {...rest}
      type="date"
      value={text}
      min={min}
      max={max}
      aria-invalid={invalid || rest["aria-invalid"] || undefined}
      onChange={(e) => {
        const next = e.currentTarget.value;
        setText(next);
        if (next !== value && isValidDate(next, min, max)) onCommit(next);
      }}
      onBlur={(e) => {
        setText(value);
        onBlur?.(e);
      }}
    />
  );
}
