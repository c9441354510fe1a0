// One number format for every chart: values in tooltips, summaries and
// labels, and the shorter forms on the axis.

export type FormatName = "number" | "hours" | "points" | "xp" | "percent";
/** A named format, or the caller's own (given whether the text is for the axis). */
export type ChartFormat = FormatName | ((value: number, axis: boolean) => string);

const DASH = "–";

function trimZero(text: string): string {
  return text.endsWith(".0") ? text.slice(0, -2) : text;
}

const UNITS: [number, string][] = [
  [1e9, "B"],
  [1e6, "M"],
  [1e3, "k"],
];

/** 12,345 → "12.3k", 999,950 → "1M", 7.25 → "7.3". */
export function abbreviate(value: number): string {
  const sign = value < 0 ? "-" : "";
  const v = Math.abs(value);
  if (v < 1000) {
    const small = v < 10 ? trimZero(v.toFixed(1)) : String(Math.round(v));
    // Rounding 999.6 up reaches the next unit.
    if (small !== "1000") return sign + small;
  }
  for (let i = 0; i < UNITS.length; i++) {
    const [size, unit] = UNITS[i]!;
    if (v / size < 1) continue;
    const scaled = v / size;
    const text = scaled < 100 ? trimZero(scaled.toFixed(1)) : String(Math.round(scaled));
    if (Number(text) >= 1000 && i > 0) {
      const [upSize, upUnit] = UNITS[i - 1]!;
      return sign + trimZero((v / upSize).toFixed(1)) + upUnit;
    }
    return sign + text + unit;
  }
  return sign + "1k";
}

const grouped = new Map<number, Intl.NumberFormat>();
function plain(value: number, maxDigits: number): string {
  let f = grouped.get(maxDigits);
  if (!f) {
    f = new Intl.NumberFormat(undefined, { maximumFractionDigits: maxDigits });
    grouped.set(maxDigits, f);
  }
  return f.format(value);
}

/** A value as text; `axis` gives the short form used for tick labels. Non-finite values print "–". */
export function formatValue(value: number | null | undefined, format: ChartFormat = "number", axis = false): string {
  if (value === null || value === undefined || !Number.isFinite(value)) return DASH;
  if (typeof format === "function") return format(value, axis);
  switch (format) {
    case "hours":
      return value > 0 && value < 1 ? `${Math.round(value * 60)} min` : `${value.toFixed(1)} h`;
    case "points":
      if (axis) return value.toFixed(1);
      return `${value.toFixed(1)} ${Math.abs(value) === 1 ? "pt" : "pts"}`;
    case "xp":
      if (axis) return abbreviate(value);
      return `${Math.abs(value) >= 10_000 ? abbreviate(value) : plain(Math.round(value), 0)} XP`;
    case "percent":
      return `${(value * 100).toFixed(axis ? 0 : 1)}%`;
    default:
      return axis ? abbreviate(value) : plain(value, 2);
  }
}

/** Formats whose ticks are whole numbers. */
export function isIntegerFormat(format: ChartFormat): boolean {
  return format === "points" || format === "xp";
}
