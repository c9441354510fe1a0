// What every chart draws from: its series, and how each one looks.

export interface Series {
  id: string;
  label: string;
  values: readonly (number | null)[];
  /** A CSS colour in place of the series colour. */
  color?: string;
  /** A dash pattern ("6 4"), or true for the dashed style. */
  dash?: string | boolean;
  pattern?: PatternName;
}

export type PatternName = "none" | "hatch" | "dots" | "back-hatch" | "cross";

const DASHES = ["", "6 4", "0.1 4.5", "8 4 0.1 4", "14 5"];
const PATTERNS: PatternName[] = ["none", "hatch", "dots", "back-hatch", "cross"];

export interface SeriesStyle {
  color: string;
  /** An SVG stroke-dasharray; empty for a solid line. */
  dash: string;
  pattern: PatternName;
}

/**
 * One series takes the accent; several take the series colours in turn, with
 * dash styles in turn, and fill patterns when asked for (a colour-vision mode).
 */
export function seriesStyle(series: readonly Series[], index: number, patterned: boolean): SeriesStyle {
  const s = series[index]!;
  const color = s.color ?? (series.length === 1 ? "var(--color-accent)" : `var(--color-series-${(index % 8) + 1})`);
  const dash = s.dash === true ? DASHES[1]! : typeof s.dash === "string" ? s.dash : series.length === 1 ? "" : DASHES[index % DASHES.length]!;
  const pattern = s.pattern ?? (patterned ? PATTERNS[index % PATTERNS.length]! : "none");
  return { color, dash, pattern };
}

/** Whether the document runs a colour-vision mode, which asks for patterns. */
export function colourVisionMode(): boolean {
  if (typeof document === "undefined") return false;
  const mode = document.documentElement.dataset.cvd;
  return mode !== undefined && mode !== "off" && mode !== "none" && mode !== "";
}

/** The per-x totals of the series (null where no series has a value). */
export function totals(series: readonly Series[], count: number): (number | null)[] {
  return Array.from({ length: count }, (_, i) => {
    let sum: number | null = null;
    for (const s of series) {
      const v = s.values[i];
      if (v !== null && v !== undefined && Number.isFinite(v)) sum = (sum ?? 0) + v;
    }
    return sum;
  });
}
