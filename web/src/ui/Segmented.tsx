// A row of mutually exclusive options; as tabs, the same with tab roles.
import { useRef, type KeyboardEvent, type ReactNode } from "react";
import { cx } from "./cx";
import "./Segmented.css";

export interface SegmentedOption<T extends string | number> {
  value: T;
  label: ReactNode;
  title?: string;
}

export interface SegmentedProps<T extends string | number> {
  value: T | null | undefined;
  options: readonly SegmentedOption<T>[];
  onChange: (value: T) => void;
  label: string;
  size?: "sm" | "md";
  kind?: "radio" | "tabs";
  /** Stretch to the full width, options sharing it equally. */
  fill?: boolean;
  className?: string;
  /** For tabs: the id of the panel each option controls. */
  panelId?: (value: T) => string;
}

const FORWARD = new Set(["ArrowRight", "ArrowDown"]);
const BACK = new Set(["ArrowLeft", "ArrowUp"]);

export function Segmented<T extends string | number>({
  value,
  options,
  onChange,
  label,
  size = "md",
  kind = "radio",
  fill = false,
  className,
  panelId,
}: SegmentedProps<T>) {
  const refs = useRef<(HTMLButtonElement | null)[]>([]);
  const selected = options.findIndex((o) => o.value === value);
  const tabs = kind === "tabs";

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const step = FORWARD.has(e.key) ? 1 : BACK.has(e.key) ? -1 : 0;
    if (!step || options.length === 0) return;
    e.preventDefault();
    const from = refs.current.findIndex((el) => el === document.activeElement);
    const base = from === -1 ? Math.max(0, selected) : from;
    const next = (base + step + options.length) % options.length;
    refs.current[next]?.focus();
    onChange(options[next]!.value);
  };

  return (
    <div
      role={tabs ? "tablist" : "radiogroup"}
      aria-label={label}
      className={cx("ui-segmented", `ui-segmented--${size}`, fill && "ui-segmented--fill", className)}
      onKeyDown={onKeyDown}
    >
      {options.map((o, i) => {
        const on = i === selected;
        const inTabOrder = on || (selected === -1 && i === 0);
        return (
          <button
            key={String(o.value)}
            ref={(el) => {
              refs.current[i] = el;
            }}
            type="button"
            role={tabs ? "tab" : "radio"}
            aria-checked={tabs ? undefined : on}
            aria-selected={tabs ? on : undefined}
            aria-controls={tabs && panelId ? panelId(o.value) : undefined}
            tabIndex={inTabOrder ? 0 : -1}
            title={o.title}
            className={cx("ui-segmented__option", on && "is-selected")}
            onClick={() => onChange(o.value)}
          >
            {o.label}
          </button>
        );
      })}
    </div>
  );
}

export function Tabs<T extends string | number>(props: Omit<SegmentedProps<T>, "kind">) {
  return <Segmented {...props} kind="tabs" />;
}
