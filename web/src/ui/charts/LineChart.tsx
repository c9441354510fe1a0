// Lines over the x values: straight or stepped, optionally with an area,
// end labels beside the last values and reference lines.
import { useCallback, useId, useRef, useState } from "react";
import { datePreferences, weekStartOf } from "../../lib/dates/format";
import { References, XAxis, YAxis } from "./Axes";
import { ChartShell, type Selection } from "./ChartShell";
import type { ChartFormat } from "./format";
import { Legend } from "./Legend";
import { layoutLines, runPath, type Curve } from "./lineLayout";
import { referenceLines, type LineRef } from "./references";
import { seriesStyle, type Series } from "./series";
import { lineSummary } from "./summary";
import { useWidth } from "./useWidth";
import { xTicks, type XType } from "./xLabels";

export interface LineChartProps {
  x: readonly string[];
  xType?: XType;
  series: readonly Series[];
  curve?: Curve;
  area?: boolean;
  reference?: readonly LineRef[];
  format?: ChartFormat;
  height?: number;
  label: string;
  summary?: string;
  legend?: boolean;
  endLabels?: boolean;
  weekStart?: number;
  yMax?: number;
  /** Whole-number values (counts, bytes): ticks step by 1 or more. */
  integer?: boolean;
}

export function LineChart(props: LineChartProps) {
  const { x, series, xType = "day", curve = "linear", format = "number", height = 200, label, endLabels = true } = props;
  const ref = useRef<HTMLDivElement | null>(null);
  const width = useWidth(ref);
  const clip = useId().replace(/:/g, "");
  const [selection, setSelection] = useState<Selection>({ index: null, byKeyboard: false });
  const styles = series.map((_, i) => seriesStyle(series, i, false));
  const refs = referenceLines({ reference: props.reference ?? [] }, []);
  const layout = layoutLines({ width, height, count: x.length, series, format, yMax: props.yMax, references: refs, endLabels, integer: props.integer === true });
  const weekStart = props.weekStart ?? weekStartOf(datePreferences().weekStart);
  const ticks = xTicks(x, xType, layout.plotWidth, weekStart);
  const summary = props.summary ?? lineSummary(x, xType, series, format, refs);
  const indexAt = useCallback(
    (px: number) => {
      if (x.length === 0) return null;
      if (x.length === 1) return 0;
      const i = Math.round(((px - layout.plotLeft) / layout.plotWidth) * (x.length - 1));
      return Math.max(0, Math.min(x.length - 1, i));
    },
    [layout.plotLeft, layout.plotWidth, x.length],
  );
  const selected = selection.index;
  const baseline = layout.yOf(Math.max(layout.ticks[0]!, 0));
  const topOf = (i: number) => {
    const ys = series.map((s) => s.values[i]).filter((v): v is number => v !== null && v !== undefined && Number.isFinite(v));
    return ys.length ? layout.yOf(Math.max(...ys)) : baseline;
  };

  return (
    <div className="chart-wrap">
      <ChartShell
        label={label}
        summary={summary}
        x={x}
        xType={xType}
        series={series}
        styles={styles}
        format={format}
        stacked={false}
        height={height}
        indexAt={indexAt}
        anchorOf={(i) => ({ x: layout.xOf(i), y: topOf(i) })}
        containerRef={ref}
        selection={selection}
        onSelect={setSelection}
      >
        <svg width={width} height={height} className="chart-svg" aria-hidden="true">
          <defs>
            <clipPath id={clip}>
              <rect className="chart-reveal" x={0} y={0} width={width} height={height} />
            </clipPath>
          </defs>
          <YAxis ticks={layout.ticks} yOf={layout.yOf} left={layout.plotLeft} width={layout.plotWidth} format={format} />
          <XAxis ticks={ticks} xOf={layout.xOf} y={height - 6} />
          {selected !== null && (
            <line className="chart-cursor" x1={layout.xOf(selected)} x2={layout.xOf(selected)} y1={layout.plotTop} y2={layout.plotTop + layout.plotHeight} />
          )}
          <g clipPath={`url(#${clip})`} className="chart-lines">
            {layout.lines.map((line) => {
              const st = styles[line.series]!;
              return (
                <g key={series[line.series]!.id}>
                  {props.area &&
                    line.runs.map((run, r) => (
                      <path
                        key={`a${r}`}
                        d={`${runPath(run, curve)}V${baseline}H${run[0]!.x}Z`}
                        fill={st.color}
                        fillOpacity={0.1}
                        stroke="none"
                      />
                    ))}
                  {line.runs.map((run, r) => (
                    <path
                      key={r}
                      d={runPath(run, curve)}
                      fill="none"
                      stroke={st.color}
                      strokeWidth={2}
                      strokeDasharray={st.dash || undefined}
                      strokeLinejoin="round"
                      strokeLinecap="round"
                    />
                  ))}
                  {line.lonely.map((p) => (
                    <circle key={`d${p.index}`} cx={p.x} cy={p.y} r={3} fill={st.color} />
                  ))}
                  {selected === null && line.last && (
                    <circle cx={line.last.x} cy={line.last.y} r={4} fill={st.color} stroke="var(--color-card)" strokeWidth={2} />
                  )}
                  {selected !== null &&
                    (() => {
                      const v = series[line.series]!.values[selected];
                      if (v === null || v === undefined || !Number.isFinite(v)) return null;
                      return <circle cx={layout.xOf(selected)} cy={layout.yOf(v)} r={4} fill={st.color} stroke="var(--color-card)" strokeWidth={2} />;
                    })()}
                </g>
              );
            })}
          </g>
          <References lines={layout.references} left={layout.plotLeft} width={layout.plotWidth} />
          {layout.endLabels.map((l) => (
            <text key={l.series} x={l.x} y={l.y} className="chart-end-label" fill={styles[l.series]!.color}>
              {l.text}
            </text>
          ))}
        </svg>
      </ChartShell>
      {props.legend && <Legend series={series} styles={styles} kind="line" />}
    </div>
  );
}
