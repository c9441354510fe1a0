// A thin bar that fills toward a goal.
import { fractionOf } from "./ProgressRing";
import "./progress.css";

export interface ProgressBarProps {
  value: number;
  max: number;
  label: string;
  thin?: boolean;
}

export function ProgressBar({ value, max, label, thin = false }: ProgressBarProps) {
  const fraction = fractionOf(value, max);
  return (
    <div
      className={thin ? "progress-bar progress-bar--thin" : "progress-bar"}
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={Math.max(0, max)}
      aria-valuenow={Math.max(0, Math.min(value, Math.max(0, max)))}
    >
      <div className="progress-bar__fill" style={{ width: `${fraction * 100}%` }} />
    </div>
  );
}
