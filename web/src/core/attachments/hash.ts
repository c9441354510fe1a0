// Attachments are named by the SHA-256 of their bytes. Up to 256 MiB the
// platform's digest hashes the whole file at once; beyond that, or without
// it, the file is fed in 8 MiB slices to our own hash, bounding memory.
import { Sha256, toHex } from "./sha256";

export const MiB = 1024 * 1024;
/** Largest file the platform's digest hashes in one piece. */
export const DIGEST_LIMIT = 256 * MiB;
/** Slice of the own hash. */
export const HASH_SLICE = 8 * MiB;

export const HASH_PATTERN = /^[0-9a-f]{64}$/;

export function isHash(value: unknown): value is string {
  return typeof value === "string" && HASH_PATTERN.test(value);
}

export interface HashOptions {
  /** The platform's digest; the page's `crypto.subtle` unless given (null: none). */
  subtle?: Pick<SubtleCrypto, "digest"> | null;
  digestLimit?: number;
  slice?: number;
}

function platformDigest(): Pick<SubtleCrypto, "digest"> | null {
  return typeof globalThis.crypto !== "undefined" && globalThis.crypto.subtle ? globalThis.crypto.subtle : null;
}

/** The file's SHA-256 as 64 lower-case hexadecimal digits; `progress` gets the bytes hashed so far. */
export async function sha256Hex(
  file: Blob,
  progress?: (hashed: number) => void,
  options: HashOptions = {},
): Promise<string> {
  const subtle = options.subtle !== undefined ? options.subtle : platformDigest();
  const limit = options.digestLimit ?? DIGEST_LIMIT;
  const slice = options.slice ?? HASH_SLICE;
  if (subtle && file.size <= limit) {
    const digest = await subtle.digest("SHA-256", await file.arrayBuffer());
    progress?.(file.size);
    return toHex(new Uint8Array(digest));
  }
  const hash = new Sha256();
  for (let offset = 0; offset < file.size; offset += slice) {
    const end = Math.min(file.size, offset + slice);
    hash.update(new Uint8Array(await file.slice(offset, end).arrayBuffer()));
    progress?.(end);
  }
  return toHex(hash.digest());
}
