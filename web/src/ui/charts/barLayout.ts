// Where the bars, value labels and reference lines of a bar chart go.
import { formatValue, isIntegerFormat, type ChartFormat } from "./format";
import { type Series, totals } from "./series";
import { ticksFor, wantedTicks } from "./ticks";
import { labelWidth } from "./xLabels";

export const AXIS_HEIGHT = 22;
const MAX_BAR = 24;
const GAP = 2;
const RADIUS = 4;
const MAX_VALUE_LABELS = 16;
const LABEL_CLEARANCE = 14;

export interface ReferenceInput {
  value: number;
  label: string;
  kind: "average" | "target" | "reference";
}

export interface ReferenceLine extends ReferenceInput {
  y: number;
  /** The label's baseline: above the line, or below it when another label sits close above. */
  labelY: number;
  text: string;
}

export interface BarSegment {
  series: number;
  x: number;
  y: number;
  width: number;
  height: number;
  /** Only the topmost segment of a stack has rounded corners. */
  rounded: boolean;
}

export interface BarLayout {
  plotTop: number;
  plotHeight: number;
  plotLeft: number;
  plotWidth: number;
  band: number;
  ticks: number[];
  yOf: (value: number) => number;
  segments: BarSegment[][];
  /** Totals printed over the bars, or null when they are not shown. */
  valueLabels: { index: number; x: number; y: number; text: string }[] | null;
  references: ReferenceLine[];
  totals: (number | null)[];
  grouped: boolean;
}

export interface BarInput {
  width: number;
  height: number;
  count: number;
  series: readonly Series[];
  stacked: boolean;
  format: ChartFormat;
  valueLabels: boolean;
  yMax?: number | undefined;
  references: ReferenceInput[];
  /** Room left of the plot for the tick labels. */
  leftPad?: number;
  /** Whole-number values (counts, bytes): ticks step by 1 or more. */
  integer?: boolean;
}

/** The mean of the totals of bars that have data, to 0.1. */
export function averageOf(values: readonly (number | null)[]): number | null {
  const present = values.filter((v): v is number => v !== null);
  if (present.length === 0) return null;
  return Math.round((present.reduce((a, b) => a + b, 0) / present.length) * 10) / 10;
}

/** Reference lines with their labels, each moved below its line when another label sits within 14 px above. */
export function placeReferences(refs: ReferenceInput[], yOf: (v: number) => number, format: ChartFormat): ReferenceLine[] {
  const placed: ReferenceLine[] = [];
  const sorted = [...refs].sort((a, b) => b.value - a.value);
  for (const r of sorted) {
    const y = yOf(r.value);
    let labelY = y - 4;
    if (placed.some((p) => p.labelY <= labelY && labelY - p.labelY < LABEL_CLEARANCE)) labelY = y + 12;
    placed.push({ ...r, y, labelY, text: `${r.label} ${formatValue(r.value, format)}` });
  }
  return placed;
}

export function layoutBars(input: BarInput): BarLayout {
  const { width, height, count, series, stacked, format } = input;
  const grouped = !stacked && series.length > 1;
  const top = input.valueLabels && !grouped ? 18 : 10;
  const plotTop = top;
  const plotHeight = Math.max(10, height - AXIS_HEIGHT - top);
  const sums = totals(series, count);
  const largest = grouped
    ? Math.max(0, ...series.flatMap((s) => s.values.filter((v): v is number => v !== null && Number.isFinite(v))))
    : Math.max(0, ...sums.filter((v): v is number => v !== null));
  const yTop = Math.max(largest, input.yMax ?? 0, ...input.references.map((r) => r.value));
  const ticks = ticksFor(0, yTop, wantedTicks(plotHeight), format, input.integer === true || isIntegerFormat(format));
  const domainMax = ticks[ticks.length - 1]! > 0 ? ticks[ticks.length - 1]! : 1;
  const leftPad = input.leftPad ?? Math.max(...ticks.map((t) => labelWidth(formatValue(t, format, true)))) + 4;
  const plotLeft = leftPad;
  const plotWidth = Math.max(10, width - leftPad - 4);
  const band = plotWidth / Math.max(1, count);
  const yOf = (v: number) => plotTop + plotHeight - (Math.max(0, v) / domainMax) * plotHeight;

  const segments: BarSegment[][] = [];
  if (grouped) {
    const n = series.length;
    const bar = Math.min(band * 0.8, MAX_BAR * n);
    const each = Math.max(1, (bar - GAP * (n - 1)) / n);
    for (let i = 0; i < count; i++) {
      const start = plotLeft + i * band + (band - (each * n + GAP * (n - 1))) / 2;
      const column: BarSegment[] = [];
      series.forEach((s, k) => {
        const v = s.values[i];
        if (v === null || v === undefined || !Number.isFinite(v) || v <= 0) return;
        const h = (v / domainMax) * plotHeight;
        if (h < 0.5) return;
        column.push({ series: k, x: start + k * (each + GAP), y: plotTop + plotHeight - h, width: each, height: h, rounded: true });
      });
      segments.push(column);
    }
  } else {
    const barWidth = Math.max(1, Math.min(MAX_BAR, band * 0.7, band - 1));
    for (let i = 0; i < count; i++) {
      const x = plotLeft + i * band + (band - barWidth) / 2;
      const column: BarSegment[] = [];
      let base = plotTop + plotHeight;
      series.forEach((s, k) => {
        const v = s.values[i];
        if (v === null || v === undefined || !Number.isFinite(v) || v <= 0) return;
        const full = (v / domainMax) * plotHeight;
        // Stacked segments keep a 2 px gap between them.
        const h = column.length > 0 ? full - GAP : full;
        if (h < 0.5) return;
        const y = base - (column.length > 0 ? GAP : 0) - h;
        column.push({ series: k, x, y, width: barWidth, height: h, rounded: false });
        base = y;
      });
      if (column.length > 0) column[column.length - 1]!.rounded = true;
      segments.push(column);
    }
  }

  let valueLabels: BarLayout["valueLabels"] = null;
  if (input.valueLabels && !grouped && count <= MAX_VALUE_LABELS) {
    const labels = sums.flatMap((v, i) => (v === null ? [] : [{ index: i, x: plotLeft + (i + 0.5) * band, y: yOf(v) - 5, text: formatValue(v, format) }]));
    // Every label must fit its band, or none is printed.
    if (labels.every((l) => labelWidth(l.text) <= band)) valueLabels = labels;
  }

  return {
    plotTop,
    plotHeight,
    plotLeft,
    plotWidth,
    band,
    ticks,
    yOf,
    segments,
    valueLabels,
    references: placeReferences(input.references, yOf, format),
    totals: sums,
    grouped,
  };
}

export { RADIUS as BAR_RADIUS };
