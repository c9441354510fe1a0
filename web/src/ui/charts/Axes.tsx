// Grid lines with the y tick labels, the x labels, and reference lines.
import type { ReferenceLine } from "./barLayout";
import { formatValue, type ChartFormat } from "./format";
import type { XTick } from "./xLabels";

export function YAxis({
  ticks,
  yOf,
  left,
  width,
  format,
}: {
  ticks: number[];
  yOf: (v: number) => number;
  left: number;
  width: number;
  format: ChartFormat;
}) {
  return (
    <g className="chart-axis chart-axis--y" aria-hidden="true">
      {ticks.map((t) => (
        <g key={t}>
          <line x1={left} x2={left + width} y1={yOf(t)} y2={yOf(t)} className={t === 0 ? "chart-grid chart-grid--zero" : "chart-grid"} />
          <text x={left - 6} y={yOf(t)} dy="0.32em" textAnchor="end">
            {formatValue(t, format, true)}
          </text>
        </g>
      ))}
    </g>
  );
}

export function XAxis({ ticks, xOf, y }: { ticks: XTick[]; xOf: (index: number) => number; y: number }) {
  return (
    <g className="chart-axis chart-axis--x" aria-hidden="true">
      {ticks.map((t) => (
        <text key={t.index} x={xOf(t.index)} y={y} textAnchor="middle">
          {t.text}
        </text>
      ))}
    </g>
  );
}

export function References({ lines, left, width }: { lines: ReferenceLine[]; left: number; width: number }) {
  return (
    <g aria-hidden="true">
      {lines.map((r) => (
        <g key={`${r.kind}-${r.label}`} className={`chart-ref chart-ref--${r.kind}`}>
          <line x1={left} x2={left + width} y1={r.y} y2={r.y} />
          <text x={left + width - 2} y={r.labelY} textAnchor="end">
            {r.text}
          </text>
        </g>
      ))}
    </g>
  );
}
