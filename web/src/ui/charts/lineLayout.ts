// Where the lines, dots and end labels of a line chart go.
import { placeReferences, type ReferenceInput, type ReferenceLine } from "./barLayout";
import { formatValue, isIntegerFormat, type ChartFormat } from "./format";
import type { Series } from "./series";
import { ticksFor, wantedTicks } from "./ticks";
import { labelWidth } from "./xLabels";

const TOP = 12;
const BOTTOM = 22;
const END_LABEL_CHARS = 16;
const END_LABEL_GAP = 13;
/** Below this the plot keeps its width and the ends go unlabelled. */
const MIN_PLOT_FOR_LABELS = 240;

export type Curve = "linear" | "step";

export interface Point {
  index: number;
  x: number;
  y: number;
  value: number;
}

export interface LineShape {
  series: number;
  /** Runs of consecutive values, each drawn as one path. */
  runs: Point[][];
  /** Values with no neighbour, drawn as dots. */
  lonely: Point[];
  last: Point | null;
}

export interface LineLayout {
  plotTop: number;
  plotHeight: number;
  plotLeft: number;
  plotWidth: number;
  ticks: number[];
  xOf: (index: number) => number;
  yOf: (value: number) => number;
  lines: LineShape[];
  endLabels: { series: number; x: number; y: number; text: string }[];
  references: ReferenceLine[];
}

export interface LineInput {
  width: number;
  height: number;
  count: number;
  series: readonly Series[];
  format: ChartFormat;
  yMax?: number | undefined;
  references: ReferenceInput[];
  endLabels: boolean;
  /** Whole-number values (counts, bytes): ticks step by 1 or more. */
  integer?: boolean;
}

const finite = (v: number | null | undefined): v is number => v !== null && v !== undefined && Number.isFinite(v);

/** The path of one run: straight segments, or steps that hold each value until the next. */
export function runPath(run: Point[], curve: Curve): string {
  return run
    .map((p, i) => {
      if (i === 0) return `M${p.x.toFixed(1)},${p.y.toFixed(1)}`;
      if (curve === "step") return `H${p.x.toFixed(1)}V${p.y.toFixed(1)}`;
      return `L${p.x.toFixed(1)},${p.y.toFixed(1)}`;
    })
    .join("");
}

export function layoutLines(input: LineInput): LineLayout {
  const { width, height, count, series, format } = input;
  const values = series.flatMap((s) => s.values.filter(finite));
  const lowest = Math.min(0, ...values);
  const highest = Math.max(lowest, ...values, input.yMax ?? lowest, ...input.references.map((r) => r.value));
  const plotTop = TOP;
  const plotHeight = Math.max(10, height - TOP - BOTTOM);
  const ticks = ticksFor(lowest, highest, wantedTicks(plotHeight), format, input.integer === true || isIntegerFormat(format));
  const domainMin = ticks[0]!;
  const domainMax = ticks[ticks.length - 1]! > domainMin ? ticks[ticks.length - 1]! : domainMin + 1;
  const plotLeft = Math.max(...ticks.map((t) => labelWidth(formatValue(t, format, true)))) + 4;
  const yOf = (v: number) => plotTop + plotHeight - ((v - domainMin) / (domainMax - domainMin)) * plotHeight;

  // End labels sit right of the line ends when there are 2 to 4 series and their ends keep apart.
  const texts = series.map((s) => (s.label.length > END_LABEL_CHARS ? `${s.label.slice(0, END_LABEL_CHARS - 1)}…` : s.label));
  let rightPad = 8;
  let plotWidth = Math.max(10, width - plotLeft - rightPad);
  const lastValues = series.map((s) => {
    for (let i = s.values.length - 1; i >= 0; i--) if (finite(s.values[i])) return { index: i, value: s.values[i] as number };
    return null;
  });
  let labelled = false;
  if (input.endLabels && series.length >= 2 && series.length <= 4 && lastValues.every((l) => l !== null)) {
    const ys = lastValues.map((l) => yOf(l!.value)).sort((a, b) => a - b);
    const apart = ys.every((y, i) => i === 0 || y - ys[i - 1]! >= END_LABEL_GAP);
    const room = Math.max(...texts.map(labelWidth));
    if (apart && width - plotLeft - room - 4 >= MIN_PLOT_FOR_LABELS) {
      labelled = true;
      rightPad = room + 4;
      plotWidth = width - plotLeft - rightPad;
    }
  }
  const xOf = (i: number) => (count <= 1 ? plotLeft + plotWidth / 2 : plotLeft + (i / (count - 1)) * plotWidth);

  const lines: LineShape[] = series.map((s, k) => {
    const runs: Point[][] = [];
    let run: Point[] = [];
    for (let i = 0; i < count; i++) {
      const v = s.values[i];
      if (finite(v)) run.push({ index: i, x: xOf(i), y: yOf(v), value: v });
      else if (run.length > 0) {
        runs.push(run);
        run = [];
      }
    }
    if (run.length > 0) runs.push(run);
    const last = lastValues[k] ? { index: lastValues[k]!.index, x: xOf(lastValues[k]!.index), y: yOf(lastValues[k]!.value), value: lastValues[k]!.value } : null;
    return { series: k, runs: runs.filter((r) => r.length > 1), lonely: runs.filter((r) => r.length === 1).map((r) => r[0]!), last };
  });

  const endLabels = labelled
    ? lines.map((l) => ({ series: l.series, x: l.last!.x + 8, y: l.last!.y + 4, text: texts[l.series]! }))
    : [];

  return { plotTop, plotHeight, plotLeft, plotWidth, ticks, xOf, yOf, lines, endLabels, references: placeReferences(input.references, yOf, format) };
}
