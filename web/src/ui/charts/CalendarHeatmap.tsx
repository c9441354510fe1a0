// A day-by-day heatmap: one column per week, one row per weekday, each cell
// in one of five heat colours. Read with the keyboard a day (up, down) or a
// week (left, right) at a time.
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from "react";
import { today as todayDate } from "../../lib/dates/calendar";
import { datePreferences, weekStartOf } from "../../lib/dates/format";
import { ChartShell, type Selection } from "./ChartShell";
import type { ChartFormat } from "./format";
import { HEAT_LEFT, HEAT_TOP, layoutHeatmap, validEnd } from "./heatmapLayout";
import type { SeriesStyle } from "./series";
import { heatmapSummary } from "./summary";
import { useWidth } from "./useWidth";
import "./heatmap.css";

export interface CalendarHeatmapProps {
  /** Values by date (year-month-day). */
  values: Readonly<Record<string, number>>;
  /** The last day shown; today unless given. */
  end?: string;
  weeks?: number;
  weekStart?: number;
  /** The day outlined as today; today unless given. */
  today?: string;
  /** The upper bounds of levels 1 to 3. */
  thresholds?: readonly number[];
  format?: ChartFormat;
  label: string;
  summary?: string;
  legend?: boolean;
  maxCell?: number;
}

const HINT = "Arrow keys move by day (up, down) and week (left, right).";
const MOVES = { ArrowUp: -1, ArrowDown: 1, ArrowLeft: -7, ArrowRight: 7 };
const STYLES: SeriesStyle[] = [{ color: "var(--color-accent)", dash: "", pattern: "none" }];
const LEVELS = [0, 1, 2, 3, 4] as const;

export function CalendarHeatmap(props: CalendarHeatmapProps) {
  const { values, weeks = 53, format = "number", label, legend = true, maxCell = 14 } = props;
  const now = todayDate();
  const end = validEnd(props.end) ? props.end : now;
  const today = props.today ?? now;
  const weekStart = props.weekStart ?? weekStartOf(datePreferences().weekStart);
  const ref = useRef<HTMLDivElement | null>(null);
  const scroller = useRef<HTMLDivElement | null>(null);
  const width = useWidth(ref);
  const [selection, setSelection] = useState<Selection>({ index: null, byKeyboard: false });

  const layout = useMemo(
    () => layoutHeatmap({ values, end, weeks, weekStart, width, maxCell, thresholds: props.thresholds }),
    [values, end, weeks, weekStart, width, maxCell, props.thresholds],
  );
  const dates = useMemo(() => layout.days.map((d) => d.date), [layout]);
  const series = useMemo(() => [{ id: "value", label, values: layout.days.map((d) => d.value) }], [layout, label]);
  const active = useMemo(() => layout.days.filter((d) => d.value !== null && d.value !== 0).map((d) => d.index), [layout]);
  const summary = props.summary ?? heatmapSummary(dates, series[0]!.values, format);
  const { step, cell } = layout;

  // The newest weeks are the ones wanted first: start scrolled to the end.
  useLayoutEffect(() => {
    const el = scroller.current;
    if (el) el.scrollLeft = el.scrollWidth;
  }, [layout.width]);

  // Keep the cell reached by keyboard in view.
  const selected = selection.index;
  useLayoutEffect(() => {
    const el = scroller.current;
    const day = selected === null ? undefined : layout.days[selected];
    if (!el || !day || !selection.byKeyboard) return;
    const x = HEAT_LEFT + day.col * step;
    if (x < el.scrollLeft + HEAT_LEFT) el.scrollLeft = x - HEAT_LEFT;
    else if (x + step > el.scrollLeft + el.clientWidth) el.scrollLeft = x + step - el.clientWidth;
  }, [selected, selection.byKeyboard, layout, step]);

  const scrollLeft = () => scroller.current?.scrollLeft ?? 0;
  const indexAt = useCallback(
    (px: number, py: number) => {
      const col = Math.floor((px + (scroller.current?.scrollLeft ?? 0) - HEAT_LEFT) / step);
      const row = Math.floor((py - HEAT_TOP) / step);
      if (col < 0 || row < 0 || row > 6) return null;
      const index = col * 7 + row;
      return index < layout.days.length ? index : null;
    },
    [step, layout.days.length],
  );

  return (
    <div className="chart-wrap">
      <ChartShell
        label={label}
        summary={summary}
        hint={HINT}
        x={dates}
        xType="day"
        series={series}
        styles={STYLES}
        format={format}
        stacked={false}
        height={layout.height}
        indexAt={indexAt}
        anchorOf={(i) => {
          const d = layout.days[i]!;
          return { x: HEAT_LEFT + d.col * step + cell / 2 - scrollLeft(), y: HEAT_TOP + d.row * step };
        }}
        moves={MOVES}
        tableRows={active}
        containerRef={ref}
        selection={selection}
        onSelect={setSelection}
      >
        <div
          className="heatmap__scroll"
          ref={scroller}
          // The tooltip follows its cell as the grid scrolls.
          onScroll={() => setSelection((s) => (s.index === null ? s : { ...s }))}
        >
          <svg width={layout.width} height={layout.height} className="chart-svg heatmap" aria-hidden="true">
            <g className="chart-axis">
              {layout.months.map((m) => (
                <text key={m.col} x={HEAT_LEFT + m.col * step} y={HEAT_TOP - 6}>
                  {m.text}
                </text>
              ))}
            </g>
            {layout.days.map((d) => (
              <rect
                key={d.date}
                x={HEAT_LEFT + d.col * step}
                y={HEAT_TOP + d.row * step}
                width={cell}
                height={cell}
                rx={2}
                fill={`var(--color-heat-${d.level})`}
                className={
                  d.index === selected ? "heatmap__cell heatmap__cell--selected" : d.date === today ? "heatmap__cell heatmap__cell--today" : "heatmap__cell"
                }
                data-level={d.level}
              />
            ))}
          </svg>
        </div>
        {/* The weekday names stay put while the weeks scroll beneath them. */}
        <svg width={HEAT_LEFT} height={layout.height} className="chart-svg heatmap__weekdays" aria-hidden="true">
          <g className="chart-axis">
            {layout.weekdays.map((w) => (
              <text key={w.row} x={HEAT_LEFT - 6} y={HEAT_TOP + w.row * step + cell / 2} dy="0.32em" textAnchor="end">
                {w.text}
              </text>
            ))}
          </g>
        </svg>
      </ChartShell>
      {legend && (
        <div className="heatmap__legend" aria-hidden="true">
          Less
          {LEVELS.map((l) => (
            <span key={l} className="heatmap__swatch" style={{ background: `var(--color-heat-${l})` }} />
          ))}
          More
        </div>
      )}
    </div>
  );
}
