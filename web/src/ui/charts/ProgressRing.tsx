// A ring that fills toward a goal, with the value (or the caller's content)
// and a caption in the middle.
import { arc } from "d3-shape";
import type { ReactNode } from "react";
import { formatValue, type ChartFormat } from "./format";
import { useTween } from "./useTween";
import "./progress.css";

export interface ProgressRingProps {
  value: number;
  max: number;
  size?: number;
  thickness?: number;
  /** A CSS colour; the accent unless given. */
  color?: string;
  format?: ChartFormat;
  caption?: ReactNode;
  /** Shown in the middle in place of the value and the maximum. */
  children?: ReactNode;
  label: string;
}

const FULL = Math.PI * 2;
const GROW_MS = 700;
/** From this size up the middle uses larger type. */
const LARGE = 96;

/** The share of the goal reached, 0 to 1 (0 for a goal that is not above 0). */
export function fractionOf(value: number, max: number): number {
  if (!Number.isFinite(value) || !Number.isFinite(max) || max <= 0) return 0;
  return Math.max(0, Math.min(1, value / max));
}

/** "Daily goal: 40 of 100 (40%)", with ", reached" once the goal is met. */
export function ringLabel(label: string, value: number, max: number, format: ChartFormat = "number"): string {
  const percent = max > 0 && Number.isFinite(value) ? Math.max(0, Math.round((value / max) * 100)) : 0;
  const reached = max > 0 && value >= max;
  return `${label}: ${formatValue(value, format)} of ${formatValue(max, format)} (${percent}%)${reached ? ", reached" : ""}`;
}

export function ProgressRing({ value, max, size = 120, thickness = 10, color = "var(--color-accent)", format = "number", caption, children, label }: ProgressRingProps) {
  const fraction = fractionOf(value, max);
  const shown = useTween(fraction, GROW_MS);
  const outer = size / 2;
  const inner = Math.max(0, outer - thickness);
  const full = shown >= 1;
  // Rounded ends, unless the ring is closed.
  const path = shown > 0 ? (arc().cornerRadius(full ? 0 : thickness / 2).digits(2)({ innerRadius: inner, outerRadius: outer, startAngle: 0, endAngle: shown * FULL }) ?? "") : "";
  const track = arc().digits(2)({ innerRadius: inner, outerRadius: outer, startAngle: 0, endAngle: FULL }) ?? "";

  return (
    <div
      className={size >= LARGE ? "progress-ring progress-ring--large" : "progress-ring"}
      role="img"
      aria-label={ringLabel(label, value, max, format)}
      style={{ width: size, height: size }}
    >
      <svg width={size} height={size} viewBox={`${-outer} ${-outer} ${size} ${size}`} aria-hidden="true">
        <path d={track} className="progress-ring__track" style={{ fill: `color-mix(in srgb, ${color} 18%, var(--color-card))` }} />
        {path && <path d={path} fill={color} className="progress-ring__arc" />}
      </svg>
      <div className="progress-ring__middle" aria-hidden="true">
        {/* The short forms fit the middle; the name carries the full ones. */}
        <div className="progress-ring__value">
          {children ?? (
            <>
              {formatValue(value, format, true)}
              <span className="progress-ring__max">/{formatValue(max, format, true)}</span>
            </>
          )}
        </div>
        {caption && <div className="progress-ring__caption">{caption}</div>}
      </div>
    </div>
  );
}
