// The key of a chart's series: a swatch (or a line sample) and the label.
import type { Series, SeriesStyle } from "./series";

export function Legend({ series, styles, kind }: { series: readonly Series[]; styles: readonly SeriesStyle[]; kind: "bar" | "line" }) {
  return (
    <ul className="chart-legend" aria-hidden="true">
      {series.map((s, k) => (
        <li key={s.id} className="chart-legend__item">
          {kind === "line" ? (
            <svg width="18" height="8" className="chart-legend__line">
              <line x1="1" y1="4" x2="17" y2="4" stroke={styles[k]!.color} strokeWidth="2" strokeDasharray={styles[k]!.dash || undefined} strokeLinecap="round" />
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
