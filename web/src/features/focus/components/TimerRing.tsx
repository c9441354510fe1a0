// The timer's ring: a track and the share of the time still left.
import type { ReactNode } from "react";

export interface TimerRingProps {
  fraction: number;
  size: number;
  stroke: number;
  children?: ReactNode;
  className?: string;
}

export function TimerRing({ fraction, size, stroke, children, className }: TimerRingProps) {
  const r = (size - stroke) / 2;
  const length = 2 * Math.PI * r;
  const lit = Math.max(0, Math.min(1, fraction)) * length;
  return (
    <div className={className ?? "timer-ring"} style={{ width: size, height: size }}>
      <svg width={size} height={size} viewBox={`0 0 ${size} ${size}`} aria-hidden="true">
        <circle className="timer-ring__track" cx={size / 2} cy={size / 2} r={r} strokeWidth={stroke} fill="none" />
        {lit > 0 && (
          <circle
            className="timer-ring__arc"
            cx={size / 2}
            cy={size / 2}
            r={r}
            strokeWidth={stroke}
            fill="none"
            strokeLinecap="round"
            strokeDasharray={`${lit} ${length}`}
            transform={`rotate(-90 ${size / 2} ${size / 2})`}
          />
        )}
      </svg>
      <div className="timer-ring__middle">{children}</div>
    </div>
  );
}
