// The WIP limit field: empty or 0 clears the limit; a whole number from 1
// sets it; anything else leaves the column as it is.
export function parseWipLimit(text: string): number | null | undefined {
  const t = text.trim();
  if (t === "" || /^0+$/.test(t)) return null;
  if (!/^\d+$/.test(t)) return undefined;
  const n = Number(t);
  return Number.isSafeInteger(n) ? n : undefined;
}
