// The spoken summaries of the charts, unless the caller gives its own.
import type { ReferenceInput } from "./barLayout";
import { formatValue, type ChartFormat } from "./format";
import { type Series, totals } from "./series";
import { fullLabel, type XType } from "./xLabels";

const NOUNS: Record<XType, string> = { day: "day", week: "week", month: "month", category: "value" };

function list(names: string[]): string {
  if (names.length <= 1) return names.join("");
  return `${names.slice(0, -1).join(", ")} and ${names[names.length - 1]}`;
}

function span(x: readonly string[], xType: XType): string {
  const n = x.length;
  return `${n} ${NOUNS[xType]}${n === 1 ? "" : "s"}, ${fullLabel(x[0]!, xType)} to ${fullLabel(x[n - 1]!, xType)}.`;
}

function referenceSentences(refs: ReferenceInput[], format: ChartFormat): string {
  return refs.map((r) => ` ${r.label}: ${formatValue(r.value, format)}.`).join("");
}

export function barSummary(
  x: readonly string[],
  xType: XType,
  series: readonly Series[],
  stacked: boolean,
  format: ChartFormat,
  refs: ReferenceInput[],
): string {
  if (x.length === 0) return "No data.";
  const sums = stacked || series.length === 1 ? totals(series, x.length) : totals(series.slice(0, 1), x.length);
  const present = sums.map((v, i) => ({ v, i })).filter((p): p is { v: number; i: number } => p.v !== null);
  if (present.length === 0) return "No data yet.";
  const total = present.reduce((a, p) => a + p.v, 0);
  const highest = present.reduce((a, p) => (p.v > a.v ? p : a));
  const names = stacked ? list(series.map((s) => s.label)) : series[0]!.label;
  return (
    `${span(x, xType)} ${names}: total ${formatValue(total, format)}, average ${formatValue(total / present.length, format)}, ` +
    `highest ${formatValue(highest.v, format)} on ${fullLabel(x[highest.i]!, xType)}.` +
    referenceSentences(refs, format)
  );
}

export function lineSummary(x: readonly string[], xType: XType, series: readonly Series[], format: ChartFormat, refs: ReferenceInput[]): string {
  if (x.length === 0) return "No data.";
  const parts = series.map((s) => {
    const values = s.values.slice(0, x.length).filter((v): v is number => v !== null && Number.isFinite(v));
    if (values.length === 0) return ` ${s.label}: no data.`;
    return ` ${s.label}: latest ${formatValue(values[values.length - 1]!, format)}, highest ${formatValue(Math.max(...values), format)}.`;
  });
  return span(x, xType) + parts.join("") + referenceSentences(refs, format);
}
