// Hashing: our own SHA-256 against Node's, the choice between the platform
// digest and our own, and the progress of large files.
import { createHash } from "node:crypto";
import { describe, expect, it, vi } from "vitest";
import { DIGEST_LIMIT, HASH_SLICE, MiB, sha256Hex } from "./hash";
import { Sha256, toHex } from "./sha256";
import { patternBytes } from "../../test/bytes";

const nodeHash = (parts: readonly Uint8Array[]): string => {
  const hash = createHash("sha256");
  for (const part of parts) hash.update(part);
  return hash.digest("hex");
};

const bytes = (length: number, seed = 1): Uint8Array => patternBytes(length, seed);

describe("Sha256", () => {
  it.each([
    ["empty", new Uint8Array(0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"],
    ["abc", new TextEncoder().encode("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"],
    [
      "the two-block message",
      new TextEncoder().encode("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
      "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
    ],
  ])("gives the standard digest of %s", (_name, input, digest) => {
    expect(toHex(new Sha256().update(input).digest())).toBe(digest);
  });

  it("agrees with Node for lengths around the block and padding boundaries, fed in uneven pieces", () => {
    for (const length of [1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 70_000]) {
      const input = bytes(length, length);
      const expected = nodeHash([input]);
      expect(toHex(new Sha256().update(input).digest()), `length ${length}`).toBe(expected);
      const pieces = new Sha256();
      for (let at = 0, step = 1; at < length; at += step, step = (step * 7) % 97 + 1) {
        pieces.update(input.subarray(at, Math.min(length, at + step)));
      }
      expect(toHex(pieces.digest()), `length ${length} in pieces`).toBe(expected);
    }
  });
});

describe("sha256Hex", () => {
  it("hashes small files whole with the platform digest and reports them done", async () => {
    const digest = vi.fn((_algorithm: string, data: ArrayBuffer) => Promise.resolve(createHash("sha256").update(new Uint8Array(data)).digest().buffer as ArrayBuffer));
    const progress = vi.fn();
    const file = new Blob([bytes(3 * MiB) as BlobPart]);
    expect(await sha256Hex(file, progress, { subtle: { digest } as never })).toBe(nodeHash([bytes(3 * MiB)]));
    expect(digest).toHaveBeenCalledTimes(1);
    expect((digest.mock.calls[0]![1] as ArrayBuffer).byteLength).toBe(3 * MiB);
    expect(progress.mock.calls).toEqual([[3 * MiB]]);
    expect(await sha256Hex(new Blob([]))).toBe("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  });

  it.each([
    { size: 1000, own: false },
    { size: 1001, own: true },
  ])("uses its own hash only beyond the digest limit (size $size of 1000)", async ({ size, own }) => {
    const digest = vi.fn(async (_a: string, data: ArrayBuffer) => createHash("sha256").update(new Uint8Array(data)).digest().buffer as ArrayBuffer);
    const progress = vi.fn();
    const input = bytes(size);
    const hex = await sha256Hex(new Blob([input as BlobPart]), progress, { subtle: { digest } as never, digestLimit: 1000, slice: 300 });
    expect(hex).toBe(nodeHash([input]));
    expect(digest).toHaveBeenCalledTimes(own ? 0 : 1);
    expect(progress.mock.calls.map((c) => c[0])).toEqual(own ? [300, 600, 900, 1001] : [1000]);
  });

  it("hashes a file beyond 256 MiB in 8 MiB slices, with progress after each, without the platform digest", async () => {
    // 256 MiB + 8 MiB + 5 bytes, made of generated pieces; never stored anywhere.
    const piece = bytes(MiB, 99);
    const parts: Uint8Array[] = Array.from({ length: 264 }, () => piece);
    parts.push(bytes(5, 3));
    const file = new Blob(parts as BlobPart[]);
    expect(file.size).toBeGreaterThan(DIGEST_LIMIT);
    const digest = vi.fn();
    const progress: number[] = [];
    const hex = await sha256Hex(file, (n) => progress.push(n), { subtle: { digest } as never });
    expect(hex).toBe(nodeHash(parts));
    expect(digest).not.toHaveBeenCalled();
    expect(progress).toHaveLength(34);
    expect(progress.slice(0, 3)).toEqual([HASH_SLICE, 2 * HASH_SLICE, 3 * HASH_SLICE]);
    expect(progress.at(-1)).toBe(file.size);
    // Hashing 264 MiB in script takes seconds alone and minutes on a busy machine.
  }, 240_000);
});
