// What a settings number field accepts: typed text becomes a value only when
// it is a plain finite number within the field's bounds, and a whole number
// (or, for a step below 1, an exact multiple of the step). Anything else is
// left in the field unsaved, so a half-typed "1" on the way to "15" never
// lands in a synced setting.

export interface NumberBounds {
  min: number;
  max: number;
  /** 1 unless the field takes fractions, like 0.5 for half hours. */
  step?: number;
}

const PLAIN_NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;

/** The value the text stands for, or null when the field must not store it. */
export function acceptNumber(text: string, { min, max, step = 1 }: NumberBounds): number | null {
  const trimmed = text.trim();
  if (!PLAIN_NUMBER.test(trimmed)) return null;
  const n = Number(trimmed);
  if (!Number.isFinite(n) || n < min || n > max) return null;
  if (step >= 1) return Number.isInteger(n) ? n : null;
  const steps = n / step;
  // Decimal steps aren't exact in binary: 1.5 / 0.1 is 15.000000000000002.
  return Math.abs(steps - Math.round(steps)) < 1e-9 ? n : null;
}

/** An Auto/Custom pair: Auto stores 0; Custom keeps a set value, else starts from the fallback. */
export function customValue(value: number, fallback: number): number {
  return value === 0 ? fallback : value;
}
