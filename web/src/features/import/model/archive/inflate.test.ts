import { deflateRawSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { crc32 } from "./crc32";
import { inflateRaw, InflateError } from "./inflate";

function seeded(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

/** Text-like bytes with repeats, so every block type and long matches occur. */
function sample(random: () => number, size: number): Uint8Array {
  const out = new Uint8Array(size);
  for (let i = 0; i < size; i++) {
    const r = random();
    if (i > 300 && r < 0.3) out[i] = out[i - 1 - Math.floor(random() * 300)]!;
    else out[i] = r < 0.6 ? 97 + Math.floor(random() * 6) : Math.floor(random() * 256);
  }
  return out;
}

describe("inflateRaw", () => {
  const seed = Number(process.env.INFLATE_SEED ?? Date.now() % 1_000_000);
  it(`matches zlib on random data (seed ${seed})`, () => {
    const random = seeded(seed);
    for (let round = 0; round < 12; round++) {
      const size = Math.floor(random() * 40_000);
      const data = sample(random, size);
      for (const level of [0, 1, 9]) {
        const packed = new Uint8Array(deflateRawSync(data, { level }));
        expect(inflateRaw(packed, size), `seed ${seed} round ${round} level ${level}`).toEqual(data);
      }
    }
    // Pure computation: a busy machine slows it several times over.
  }, 120_000);

  it("reads empty input and grows past a small hint", () => {
    expect(inflateRaw(new Uint8Array(deflateRawSync(new Uint8Array(0))))).toEqual(new Uint8Array(0));
    const big = new Uint8Array(100_000).fill(7);
    expect(inflateRaw(new Uint8Array(deflateRawSync(big)), 10)).toEqual(big);
  });

  it.each([
    ["truncated", (p: Uint8Array) => p.subarray(0, p.length - 10), "unexpected end of compressed data"],
    ["block type 3", () => new Uint8Array([0x07]), "bad block type"],
    ["a distance before the start", () => new Uint8Array([0x63, 0x00, 0x42, 0x00]), "distance too far back"],
  ])("fails on %s", (_name, make, message) => {
    const packed = new Uint8Array(deflateRawSync(sample(seeded(1), 5000)));
    expect(() => inflateRaw(make(packed))).toThrow(message);
  });

  it("stops a bomb at its limit", () => {
    const bomb = new Uint8Array(deflateRawSync(new Uint8Array(50_000_000)));
    expect(bomb.length).toBeLessThan(100_000);
    expect(() => inflateRaw(bomb, 1000, 1_000_000)).toThrow(InflateError);
  });

  it("crc32 matches the known check value", () => {
    expect(crc32(new TextEncoder().encode("123456789"))).toBe(0xcbf43926);
  });
});
