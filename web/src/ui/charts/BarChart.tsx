// Bars over the x values: stacked (the default) or grouped side by side,
// with value labels, an average and reference lines.
import { useCallback, useId, useMemo, useRef, useState } from "react";
import { datePreferences, weekStartOf } from "../../lib/dates/format";
import { References, XAxis, YAxis } from "./Axes";
import { BAR_RADIUS, layoutBars } from "./barLayout";
import { ChartShell, type Selection } from "./ChartShell";
import type { ChartFormat } from "./format";
import { Legend } from "./Legend";
import { Patterns, patternId } from "./Patterns";
import { referenceLines, type ReferenceProps } from "./references";
import { colourVisionMode, seriesStyle, totals, type Series } from "./series";
import { barSummary } from "./summary";
import { useWidth } from "./useWidth";
import { xTicks, type XType } from "./xLabels";

export interface BarChartProps extends ReferenceProps {
  x: readonly string[];
  xType?: XType;
  series: readonly Series[];
  stacked?: boolean;
  format?: ChartFormat;
  height?: number;
  label: string;
  summary?: string;
  valueLabels?: boolean;
  textured?: boolean;
  legend?: boolean;
  weekStart?: number;
  yMax?: number;
  /** Whole-number values (counts, bytes): ticks step by 1 or more. */
  integer?: boolean;
}

export function BarChart(props: BarChartProps) {
  const { x, series, xType = "day", stacked = true, format = "number", height = 200, label, valueLabels = true } = props;
  const ref = useRef<HTMLDivElement | null>(null);
  const width = useWidth(ref);
  const base = useId().replace(/:/g, "");
  const [selection, setSelection] = useState<Selection>({ index: null, byKeyboard: false });
  const patterned = props.textured === true || colourVisionMode();
  const styles = series.map((_, i) => seriesStyle(series, i, patterned));
  const refs = useMemo(() => referenceLines(props, totals(series, x.length)), [props, series, x.length]);
  const layout = layoutBars({ width, height, count: x.length, series, stacked, format, valueLabels, yMax: props.yMax, references: refs, integer: props.integer === true });
  const weekStart = props.weekStart ?? weekStartOf(datePreferences().weekStart);
  const ticks = xTicks(x, xType, layout.plotWidth, weekStart);
  const summary = props.summary ?? barSummary(x, xType, series, stacked, format, refs);
  const xOf = (i: number) => layout.plotLeft + (i + 0.5) * layout.band;
  const indexAt = useCallback(
    (px: number) => {
      if (x.length === 0) return null;
      const i = Math.floor((px - layout.plotLeft) / layout.band);
      return Math.max(0, Math.min(x.length - 1, i));
    },
    [layout.plotLeft, layout.band, x.length],
  );
  const selected = selection.index;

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
        stacked={stacked}
        height={height}
        indexAt={indexAt}
        anchorOf={(i) => ({ x: xOf(i), y: layout.yOf(layout.totals[i] ?? 0) })}
        containerRef={ref}
        selection={selection}
        onSelect={setSelection}
      >
        <svg width={width} height={height} className="chart-svg" aria-hidden="true">
          <Patterns base={base} styles={styles} />
          {selected !== null && (
            <rect
              className="chart-highlight"
              x={layout.plotLeft + selected * layout.band}
              y={layout.plotTop}
              width={layout.band}
              height={layout.plotHeight}
              rx={4}
            />
          )}
          <YAxis ticks={layout.ticks} yOf={layout.yOf} left={layout.plotLeft} width={layout.plotWidth} format={format} />
          <XAxis ticks={ticks} xOf={xOf} y={height - 6} />
          <g className="chart-bars">
            {layout.segments.map((column, i) =>
              column.map((s) => (
                <path
                  key={`${i}-${s.series}`}
                  d={barPath(s.x, s.y, s.width, s.height, s.rounded ? Math.min(BAR_RADIUS, s.width / 2, s.height) : 0)}
                  fill={styles[s.series]!.pattern !== "none" ? `url(#${patternId(base, s.series)})` : styles[s.series]!.color}
                  className="chart-bar"
                />
              )),
            )}
          </g>
          <References lines={layout.references} left={layout.plotLeft} width={layout.plotWidth} />
          {layout.valueLabels && (
            <g className="chart-value-labels">
              {layout.valueLabels.map((l) => (
                <text key={l.index} x={l.x} y={l.y} textAnchor="middle">
                  {l.text}
                </text>
              ))}
            </g>
          )}
        </svg>
      </ChartShell>
      {props.legend && <Legend series={series} styles={styles} kind="bar" />}
    </div>
  );
}

/** A bar with rounded top corners only. */
function barPath(x: number, y: number, w: number, h: number, r: number): string {
  const b = y + h;
  if (r <= 0) return `M${x},${b}V${y}H${x + w}V${b}Z`;
  return `M${x},${b}V${y + r}Q${x},${y} ${x + r},${y}H${x + w - r}Q${x + w},${y} ${x + w},${y + r}V${b}Z`;
}
