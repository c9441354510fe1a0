// Raw deflate and gzip: the browser's DecompressionStream when it works,
// else the own inflater. A TypeError before it ever worked means the
// browser lacks the format, for the rest of the page's life.
import { inflateRaw, OVER_LIMIT } from "./inflate";

let streamUsable: boolean | null = null;

/** For tests: forget what was learnt about the browser's stream. */
export function resetDecompressionStream(usable: boolean | null = null): void {
  streamUsable = usable;
}

async function viaStream(bytes: Uint8Array, format: "deflate-raw" | "gzip", limit: number): Promise<Uint8Array> {
  // Written straight in, without a Blob: a Blob per entry costs more than a small entry's inflating.
  const inflater = new DecompressionStream(format);
  const writer = inflater.writable.getWriter();
  writer.write(bytes as BufferSource).catch(() => undefined);
  writer.close().catch(() => undefined);
  const reader = inflater.readable.getReader();
  const chunks: Uint8Array[] = [];
  let total = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    total += value.byteLength;
    if (total > limit) {
      await reader.cancel();
      throw new Error(OVER_LIMIT);
    }
    chunks.push(value);
  }
  const out = new Uint8Array(total);
  let at = 0;
  for (const c of chunks) {
    out.set(c, at);
    at += c.byteLength;
  }
  return out;
}

/** Whether a decompression stopped because the data grows past its limit. */
export const isOverLimit = (error: unknown): boolean => error instanceof Error && error.message === OVER_LIMIT;

async function withFallback(bytes: Uint8Array, format: "deflate-raw" | "gzip", limit: number, own: () => Uint8Array): Promise<Uint8Array> {
  if (streamUsable !== false && typeof DecompressionStream === "function") {
    try {
      const out = await viaStream(bytes, format, limit);
      streamUsable = true;
      return out;
    } catch (error) {
      if (isOverLimit(error)) throw error;
      if (error instanceof TypeError && streamUsable === null) streamUsable = false;
    }
  }
  return own();
}

/** Inflates raw deflate data of (about) `expected` bytes, never more than `limit`. */
export function inflateEntry(bytes: Uint8Array, expected: number, limit: number): Promise<Uint8Array> {
  return withFallback(bytes, "deflate-raw", limit, () => inflateRaw(bytes, expected, limit));
}

/** Unpacks gzip data: the header is skipped, the trailer not checked. */
export function gunzip(bytes: Uint8Array, limit = Infinity): Uint8Array {
  if (bytes[0] !== 31 || bytes[1] !== 139 || bytes[2] !== 8) throw new Error("not gzip data");
  const flags = bytes[3]!;
  let pos = 10;
  if (flags & 4) pos += 2 + (bytes[pos]! | (bytes[pos + 1]! << 8));
  const skipZero = (): void => {
    while (pos < bytes.length && bytes[pos] !== 0) pos++;
    pos++;
  };
  if (flags & 8) skipZero();
  if (flags & 16) skipZero();
  if (flags & 2) pos += 2;
  if (pos > bytes.length) throw new Error("unexpected end of compressed data");
  return inflateRaw(bytes.subarray(pos), bytes.length * 4, limit);
}

export function gunzipAny(bytes: Uint8Array, limit: number): Promise<Uint8Array> {
  return withFallback(bytes, "gzip", limit, () => gunzip(bytes, limit));
}
