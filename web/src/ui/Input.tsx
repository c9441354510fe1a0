// Text fields with one shared look, and the labelled field wrapper.
import type {
  CSSProperties,
  InputHTMLAttributes,
  MouseEvent,
  ReactNode,
  Ref,
  SelectHTMLAttributes,
  TextareaHTMLAttributes,
} from "react";
import { Icon } from "./Icon";
import { Kbd } from "./Kbd";
import { cx } from "./cx";
import "./Input.css";

export type FieldSize = "sm" | "md" | "lg";
export type FieldVariant = "default" | "ghost";

function fieldClass(size: FieldSize, variant: FieldVariant, className?: string): string {
  return cx("ui-field", `ui-field--${size}`, variant === "ghost" && "ui-field--ghost", className);
}

type Own = { size?: FieldSize; variant?: FieldVariant };

export interface InputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "size">, Own {
  ref?: Ref<HTMLInputElement>;
}

// People type words in any script into text and search fields: each takes its
// direction from what is typed, unless the caller says otherwise.
const WORD_TYPES = new Set(["text", "search"]);

export function Input({ size = "md", variant = "default", className, type = "text", ...rest }: InputProps) {
  return <input type={type} dir={WORD_TYPES.has(type) ? "auto" : undefined} className={fieldClass(size, variant, className)} {...rest} />;
}

const NUMBER_PAD: Record<FieldSize, string> = { sm: "1rem", md: "1.25rem", lg: "1.5rem" };

export interface NumberInputProps extends InputProps {
  /** How many digits the field is sized for; at least 1. */
  digits?: number;
  alignment?: "center" | "right";
}

export function NumberInput({
  size = "md",
  digits = 3,
  alignment = "center",
  className,
  style,
  ...rest
}: NumberInputProps) {
  const d = Math.max(1, Math.floor(digits));
  const width = `calc(${d + 0.5}ch + ${NUMBER_PAD[size]} + 2px)`;
  return (
    <Input
      type="number"
      inputMode="numeric"
      size={size}
      className={cx("ui-number", alignment === "right" && "ui-number--right", className)}
      style={{ width, ...style }}
      {...rest}
    />
  );
}

export interface SearchInputProps extends InputProps {
  /** Key cap shown from 768 px up while the field is empty. */
  shortcut?: string;
}

export function SearchInput({ size = "md", shortcut, className, value, defaultValue, ...rest }: SearchInputProps) {
  const empty = value === undefined ? !defaultValue : String(value) === "";
  return (
    <div className={cx("ui-search", `ui-search--${size}`, className)}>
      <Icon name="search" size={size === "sm" ? 14 : 16} className="ui-search__icon" />
      <Input type="search" size={size} value={value} defaultValue={defaultValue} {...rest} />
      {shortcut && empty && <Kbd className="ui-search__key">{shortcut}</Kbd>}
    </div>
  );
}

export interface TextareaProps extends TextareaHTMLAttributes<HTMLTextAreaElement>, Own {
  ref?: Ref<HTMLTextAreaElement>;
}

export function Textarea({ size = "md", variant = "default", className, ...rest }: TextareaProps) {
  return <textarea dir="auto" className={fieldClass(size, variant, cx("ui-textarea", className))} {...rest} />;
}

export interface SelectProps extends Omit<SelectHTMLAttributes<HTMLSelectElement>, "size">, Own {
  ref?: Ref<HTMLSelectElement>;
  wrapperStyle?: CSSProperties;
}

export function Select({ size = "md", variant = "default", className, wrapperStyle, children, ...rest }: SelectProps) {
  return (
    <div className={cx("ui-select", className)} style={wrapperStyle}>
      <select className={fieldClass(size, variant)} {...rest}>
        {children}
      </select>
      <Icon name="chevron-down" size={14} className="ui-select__chevron" />
    </div>
  );
}

const INTERACTIVE = "input, select, textarea, button, a[href], [contenteditable]:not([contenteditable='false']), [tabindex]";

export interface FieldProps {
  label: ReactNode;
  hint?: ReactNode;
  children: ReactNode;
  className?: string;
}

/**
 * A label around its control. Clicking the caption activates the control;
 * a click on the hint or on blank space leaves the focus where it is.
 */
export function Field({ label, hint, children, className }: FieldProps) {
  // Blank space and the hint neither activate the control nor take the focus away.
  const inert = (e: MouseEvent<HTMLLabelElement>): boolean => {
    const target = e.target as Element;
    if (target.closest(".ui-label__caption") || target.closest(INTERACTIVE)) return false;
    const nearestLabel = target.closest("label");
    return !nearestLabel || nearestLabel === e.currentTarget;
  };
  return (
    <label
      className={cx("ui-label", className)}
      onMouseDown={(e) => {
        if (inert(e)) e.preventDefault();
      }}
      onClick={(e) => {
        if (inert(e)) e.preventDefault();
      }}
    >
      <span className="ui-label__caption">{label}</span>
      {children}
      {hint && <span className="ui-label__hint">{hint}</span>}
    </label>
  );
}
