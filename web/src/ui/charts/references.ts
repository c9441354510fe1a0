// The reference lines a chart is asked for: its average, a target, others.
import { averageOf, type ReferenceInput } from "./barLayout";

export interface LineRef {
  value: number;
  label?: string;
  kind?: "average" | "target" | "reference";
}

export interface ReferenceProps {
  /** true, or the label of the average line ("Avg" by default). */
  average?: boolean | string;
  target?: number | LineRef;
  reference?: readonly LineRef[];
}

export function referenceLines(props: ReferenceProps, totals: readonly (number | null)[]): ReferenceInput[] {
  const out: ReferenceInput[] = [];
  if (props.average) {
    const avg = averageOf(totals);
    if (avg !== null) out.push({ value: avg, label: typeof props.average === "string" ? props.average : "Avg", kind: "average" });
  }
  if (props.target !== undefined) {
    const t = typeof props.target === "number" ? { value: props.target } : props.target;
    if (Number.isFinite(t.value)) out.push({ value: t.value, label: t.label ?? "Target", kind: t.kind ?? "target" });
  }
  for (const r of props.reference ?? []) {
    if (Number.isFinite(r.value)) out.push({ value: r.value, label: r.label ?? "", kind: r.kind ?? "reference" });
  }
  return out;
}
