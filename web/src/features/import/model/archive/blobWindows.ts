// Reading parts of a picked file. Each read of a Blob is a round trip to the
// browser's file system, which thousands of small ZIP entries turn into most
// of a reading; small reads are served from a few large windows instead.

export const WINDOW_BYTES = 4 * 1024 * 1024;
/** Windows kept at once, the least recently used dropped first. */
export const WINDOWS_KEPT = 4;

export class BlobWindows {
  private readonly windows = new Map<number, Promise<Uint8Array>>();

  constructor(
    readonly blob: Blob,
    private readonly windowBytes = WINDOW_BYTES,
    private readonly kept = WINDOWS_KEPT,
  ) {}

  get size(): number {
    return this.blob.size;
  }

  /**
   * The bytes from `start` to `end`, which the caller has checked against the
   * size. Small reads may share their buffer with other reads: copy before
   * changing or keeping them.
   */
  async read(start: number, end: number): Promise<Uint8Array> {
    if (end <= start) return new Uint8Array(0);
    if (end - start > this.windowBytes) return new Uint8Array(await this.blob.slice(start, end).arrayBuffer());
    const first = Math.floor(start / this.windowBytes);
    const last = Math.floor((end - 1) / this.windowBytes);
    if (first === last) {
      const base = first * this.windowBytes;
      return (await this.window(first)).subarray(start - base, end - base);
    }
    const out = new Uint8Array(end - start);
    for (let i = first; i <= last; i++) {
      const base = i * this.windowBytes;
      const w = await this.window(i);
      const from = Math.max(start, base);
      const to = Math.min(end, base + w.length);
      out.set(w.subarray(from - base, to - base), from - start);
    }
    return out;
  }

  private window(index: number): Promise<Uint8Array> {
    const known = this.windows.get(index);
    if (known) {
      this.windows.delete(index);
      this.windows.set(index, known);
      return known;
    }
    const start = index * this.windowBytes;
    const loading = this.blob
      .slice(start, Math.min(this.blob.size, start + this.windowBytes))
      .arrayBuffer()
      .then((buffer) => new Uint8Array(buffer));
    // A failed read is not kept: the next one tries again.
    loading.catch(() => {
      if (this.windows.get(index) === loading) this.windows.delete(index);
    });
    this.windows.set(index, loading);
    while (this.windows.size > this.kept) this.windows.delete(this.windows.keys().next().value!);
    return loading;
  }
}
