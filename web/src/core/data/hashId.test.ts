import { describe, expect, it } from "vitest";
import { hashId } from "./hashId";
import { seededRandom, testSeed } from "../../lib/random";

/** The same two hashes in exact integer arithmetic, as an independent check. */
function reference(text: string): string {
  const run = (start: bigint, mult: bigint) => {
    let h = start;
    for (let i = 0; i < text.length; i++) h = ((h ^ BigInt(text.charCodeAt(i))) * mult) % 2n ** 32n;
    return h.toString(16).padStart(8, "0");
  };
  return run(2166136261n, 16777619n) + run(1523705862n, 2671213388n);
}

describe("hashId", () => {
  it.each([
    ["", "811c9dc5"],
    ["a", "e40c292c"],
    ["foobar", "bf9cf968"],
  ])("its first half is 32-bit FNV-1a: %j", (text, first) => {
    expect(hashId(text).slice(0, 8)).toBe(first);
  });

  it("matches exact integer arithmetic on long and non-ASCII ids", () => {
    const seed = testSeed("hashId");
    const random = seededRandom(seed).random;
    for (let n = 0; n < 300; n++) {
      let text = "";
      const length = Math.floor(random() * 120);
      for (let i = 0; i < length; i++) text += String.fromCharCode(Math.floor(random() * 0xffff));
      expect(hashId(text), `seed ${seed}`).toBe(reference(text));
    }
    const routine = "r".repeat(70) + "ü😀";
    expect(hashId(routine)).toBe(reference(routine));
    expect(hashId(routine)).toMatch(/^[0-9a-f]{16}$/);
  });
});
