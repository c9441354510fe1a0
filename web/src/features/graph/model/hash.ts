// Hashes of graph structure. Every step is 32-bit integer arithmetic
// (Math.imul, >>> 0) so two devices always agree on the result.

/** A 53-bit hash fed value by value; strings go in as code units, each followed by 31. */
export class Cyrb53 {
  private h1 = 3735928559;
  private h2 = 1103547991;

  num(v: number): this {
    this.h1 = Math.imul(this.h1 ^ v, 2654435761);
    this.h2 = Math.imul(this.h2 ^ v, 1597334677);
    return this;
  }

  str(s: string): this {
    for (let i = 0; i < s.length; i++) this.num(s.charCodeAt(i));
    return this.num(31);
  }

  value(): number {
    let h1 = this.h1;
    let h2 = this.h2;
    h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507);
    h1 ^= Math.imul(h2 ^ (h2 >>> 13), 3266489909);
    h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507);
    h2 ^= Math.imul(h1 ^ (h1 >>> 13), 3266489909);
    return 4294967296 * (2097151 & h2) + (h1 >>> 0);
  }

  toString(): string {
    return this.value().toString(36);
  }
}

/** FNV-1a-style hash over typed arrays: each element plus one, then the length after each array. */
export function jobHash(arrays: readonly ArrayLike<number>[]): string {
  let h = 2166136261;
  for (const a of arrays) {
    for (let i = 0; i < a.length; i++) h = Math.imul(h ^ (a[i]! + 1), 16777619) >>> 0;
    h = Math.imul(h ^ a.length, 16777619) >>> 0;
  }
  return h.toString(36);
}
