// Hashes of graph structure. Every step is 32-bit integer arithmetic
// (Math.imul, >>> 0) so two devices always agree on the result.
export { Cyrb53 } from "../../../lib/cyrb53";

/** FNV-1a-style hash over typed arrays: each element plus one, then the length after each array. */
export function jobHash(arrays: readonly ArrayLike<number>[]): string {
  let h = 2166136261;
  for (const a of arrays) {
    for (let i = 0; i < a.length; i++) h = Math.imul(h ^ (a[i]! + 1), 16777619) >>> 0;
    h = Math.imul(h ^ a.length, 16777619) >>> 0;
  }
  return h.toString(36);
}
