// Short, device-independent ids for derived records whose natural id would
// be too long. Every device must compute the same text, so the arithmetic is
// exact 32-bit unsigned (Math.imul and >>> 0), never floating point.

const FIRST = { start: 2166136261, multiplier: 16777619 };
const SECOND = { start: 1523705862, multiplier: 2671213388 };

function fnv(text: string, start: number, multiplier: number): number {
  let hash = start >>> 0;
  for (let i = 0; i < text.length; i++) {
    hash = Math.imul(hash ^ text.charCodeAt(i), multiplier) >>> 0;
  }
  return hash;
}

/** Two FNV-1a style hashes over the UTF-16 code units, as 16 hexadecimal digits. */
export function hashId(text: string): string {
  const a = fnv(text, FIRST.start, FIRST.multiplier);
  const b = fnv(text, SECOND.start, SECOND.multiplier);
  return a.toString(16).padStart(8, "0") + b.toString(16).padStart(8, "0");
}

/** The longest id a derived record may have. */
export const LONGEST_ID = 64;
