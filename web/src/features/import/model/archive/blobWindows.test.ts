import { describe, expect, it } from "vitest";
import { BlobWindows } from "./blobWindows";

const bytes = Uint8Array.from({ length: 1000 }, (_, i) => (i * 7) % 251);

/** A Blob that counts its reads and can fail the next one. */
function countingBlob() {
  const blob = new Blob([bytes as BlobPart]);
  const counts = { reads: 0, failNext: false };
  const slice = blob.slice.bind(blob);
  blob.slice = (start?: number, end?: number) => {
    const part = slice(start, end);
    part.arrayBuffer = () => {
      counts.reads++;
      if (counts.failNext) {
        counts.failNext = false;
        return Promise.reject(new Error("gone"));
      }
      return Blob.prototype.arrayBuffer.call(part);
    };
    return part;
  };
  return { blob, counts };
}

describe("BlobWindows", () => {
  it("gives the same bytes as the file for reads within, across and beyond windows (seeded)", async () => {
    const seed = Math.floor(Math.random() * 1e9);
    console.log(`BlobWindows seed ${seed}`);
    let s = seed;
    const next = (n: number) => ((s = (Math.imul(s, 1103515245) + 12345) >>> 0) % n);
    const file = new BlobWindows(new Blob([bytes as BlobPart]), 64, 3);
    const ranges: [number, number][] = [[0, 0], [0, 64], [60, 70], [63, 129], [0, 1000], [990, 1000], [128, 200]];
    for (let i = 0; i < 300; i++) {
      const start = next(1000);
      ranges.push([start, start + next(Math.min(150, 1000 - start) + 1)]);
    }
    for (const [start, end] of ranges) expect([...(await file.read(start, end))], `${start}-${end}`).toEqual([...bytes.subarray(start, end)]);
  });

  it("reads the file once per window while it is kept, and again after a failure", async () => {
    const { blob, counts } = countingBlob();
    const file = new BlobWindows(blob, 100, 2);
    await Promise.all([file.read(0, 10), file.read(20, 30), file.read(50, 60)]);
    expect(counts.reads).toBe(1);
    await file.read(150, 160);
    await file.read(0, 10);
    expect(counts.reads).toBe(2);
    // A third window drops the least recently used (100–199).
    await file.read(250, 260);
    await file.read(150, 160);
    expect(counts.reads).toBe(4);
    counts.failNext = true;
    await expect(file.read(300, 310)).rejects.toThrow("gone");
    expect([...(await file.read(300, 310))]).toEqual([...bytes.subarray(300, 310)]);
    // Larger than a window: read on its own.
    await file.read(0, 500);
    expect(counts.reads).toBe(7);
  });
});
