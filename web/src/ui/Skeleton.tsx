// Placeholders that shimmer while content loads.
import type { CSSProperties } from "react";
import { cx } from "./cx";
import "./Skeleton.css";

export function Skeleton({ className, style }: { className?: string; style?: CSSProperties }) {
  return <div className={cx("ui-skeleton", "animate-shimmer", className)} style={style} aria-hidden="true" />;
}

export function SkeletonLines({ n = 3, className }: { n?: number; className?: string }) {
  const lines = Array.from({ length: Math.max(1, n) }, (_, i) =>
    i === n - 1 && n > 1 ? "60%" : i % 2 === 0 ? "100%" : `${(11 / 12) * 100}%`,
  );
  return (
    <div className={cx("ui-skeleton-lines", className)}>
      <span className="sr-only">Loading…</span>
      {lines.map((width, i) => (
        <Skeleton key={i} className="ui-skeleton--line" style={{ width }} />
      ))}
    </div>
  );
}
