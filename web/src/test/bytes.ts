// Test bytes: large, varied and made fast.

/**
 * `size` bytes of a pattern that never repeats within 64 KiB, made by
 * copying: large test files take milliseconds, not seconds.
 */
export function patternBytes(size: number, seed = 1): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(size);
  const block = Math.min(size, 65_536);
  for (let i = 0; i < block; i++) out[i] = (Math.imul(i + seed, 2654435761) >>> 24) & 255;
  for (let filled = block; filled < size; filled *= 2) out.copyWithin(filled, 0, Math.min(filled, size - filled));
  return out;
}
