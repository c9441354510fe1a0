// The key of a chart's series: a swatch (or a line sample) and the label.
import { patternId } from "./Patterns";
import type { Series, SeriesStyle } from "./series";

export function Legend({
  series,
  styles,
  kind,
  patternBase,
}: {
  series: readonly Series[];
  styles: readonly SeriesStyle[];
  kind: "bar" | "line";
  /** The chart's pattern ids, so a patterned series shows its pattern here too. */
  patternBase?: string;
}) {
  return (
    <ul className="chart-legend" aria-hidden="true">
      {series.map((s, k) => (
        <li key={s.id} className="chart-legend__item">
          {kind === "line" ? (
            <svg width="18" height="8" className="chart-legend__line">
              <line x1="1" y1="4" x2="17" y2="4" stroke={styles[k]!.color} strokeWidth="2" strokeDasharray={styles[k]!.dash || undefined} strokeLinecap="round" />
            </svg>
          ) : patternBase && styles[k]!.pattern !== "none" ? (
            <svg width="10" height="10" className="chart-legend__swatch">
              <rect width="10" height="10" rx="3" fill={`url(#${patternId(patternBase, k)})`} />
            </svg>
          ) : (
            <span className="chart-legend__swatch" style={{ background: styles[k]!.color }} />
          )}
          {s.label}
        </li>
      ))}
    </ul>
  );
}
