// The round completion control of a task, coloured by priority.
import type { CSSProperties, MouseEvent, PointerEvent } from "react";
import { bestInk, isColour } from "../lib/theme/colour";
import { useColors } from "./colors";
import { Icon } from "./Icon";
import { cx } from "./cx";
import "./TaskCheck.css";

export type Priority = 1 | 2 | 3 | 4;

const MARK: Record<Priority, string> = { 1: "!!", 2: "!", 3: "•", 4: "" };
const ICON: Record<"sm" | "md" | "lg", number> = { sm: 10, md: 12, lg: 14 };

export interface TaskCheckProps {
  done: boolean;
  priority?: Priority;
  colour?: string;
  size?: "sm" | "md" | "lg";
  /** The task's title; the priority is added for priorities 1 to 3. */
  label: string;
  onToggle: () => void;
  disabled?: boolean;
  className?: string;
}

export function TaskCheck({
  done,
  priority = 4,
  colour,
  size = "md",
  label,
  onToggle,
  disabled,
  className,
}: TaskCheckProps) {
  const { colors } = useColors();
  const custom = colour !== undefined && isColour(colour);
  const resolved = custom ? colour : priority === 4 ? colors.muted : colors[`p${priority}`];
  const style = {
    "--check-colour": custom ? colour : priority === 4 ? "var(--color-muted)" : `var(--color-p${priority})`,
    "--check-ink": bestInk(resolved) ?? "#ffffff",
  } as CSSProperties;
  const name = !custom && priority < 4 ? `${label} (priority ${priority})` : label;
  const stop = (e: MouseEvent | PointerEvent) => e.stopPropagation();
  return (
    <button
      type="button"
      role="checkbox"
      aria-checked={done}
      aria-label={name}
      disabled={disabled}
      data-priority={priority}
      className={cx("ui-taskcheck", `ui-taskcheck--${size}`, done && "is-done", custom && "has-colour", className)}
      style={style}
      onPointerDown={stop}
      onClick={(e) => {
        stop(e);
        onToggle();
      }}
    >
      {!done && MARK[priority] && (
        <span className="ui-taskcheck__mark" aria-hidden="true">
          {MARK[priority]}
        </span>
      )}
      <Icon name="check" size={ICON[size]} strokeWidth={2.25} className="ui-taskcheck__tick" />
    </button>
  );
}
