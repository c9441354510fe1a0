// The 53-bit cyrb53 hash in 32-bit integer arithmetic (Math.imul, >>> 0), so
// every device gets the same result for the same input.

/** The hash fed value by value; strings go in as code units, each followed by 31. */
export class Cyrb53 {
  private h1 = 0xdeadbeef;
  private h2 = 0x41c6ce57;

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

/** The classic one-string form: the text's code units, nothing after them. */
export function cyrb53(text: string): number {
  const hash = new Cyrb53();
  for (let i = 0; i < text.length; i++) hash.num(text.charCodeAt(i));
  return hash.value();
}

/** The hash as 14 lower-case hex digits. */
export function cyrb53Hex(text: string): string {
  return cyrb53(text).toString(16).padStart(14, "0");
}
