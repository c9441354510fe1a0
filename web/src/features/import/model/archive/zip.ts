// Reading a ZIP archive from a Blob: the central directory at once, each
// entry's bytes only when asked for. Every offset is checked against the
// archive's size, and an entry never inflates past its declared size.
import { BlobWindows } from "./blobWindows";
import { crc32 } from "./crc32";
import { inflateEntry } from "./decompress";
import { ImportError } from "./importError";
import { ARCHIVE_LIMITS, UnpackBudget } from "./limits";

export const NOT_A_ZIP = "This isn’t a ZIP file Hollyvane can read (it may be incomplete).";
export const DAMAGED = "This ZIP file is damaged.";
export const DAMAGED_HERE = "The ZIP file is damaged here.";
export const ENCRYPTED = "It’s encrypted.";
export const UNKNOWN_METHOD = "It’s compressed in a way Hollyvane can’t read.";

export interface ZipEntry {
  path: string;
  size: number;
  bytes(): Promise<Uint8Array>;
}

const END_SIG = 0x06054b50;
const LOCATOR_SIG = 0x07064b50;
const END64_SIG = 0x06064b50;
const CENTRAL_SIG = 0x02014b50;
const LOCAL_SIG = 0x04034b50;

async function slice(file: BlobWindows, start: number, end: number): Promise<DataView> {
  if (start < 0 || end > file.size || start > end) throw new ImportError(DAMAGED);
  const bytes = await file.read(start, end);
  return new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
}

const u64 = (v: DataView, at: number): number => Number(v.getBigUint64(at, true));

const utf8 = new TextDecoder("utf-8", { fatal: true });
const windows1252 = new TextDecoder("windows-1252");

function decodeName(bytes: Uint8Array, utf8Flag: boolean): string {
  if (utf8Flag) return new TextDecoder("utf-8").decode(bytes);
  try {
    return utf8.decode(bytes);
  } catch {
    return windows1252.decode(bytes);
  }
}

/** Backslashes become slashes; "./", leading "/" and repeated slashes go. */
export function normalisePath(path: string): string {
  let p = path.replace(/\\/g, "/").replace(/\/{2,}/g, "/");
  for (;;) {
    if (p.startsWith("./")) p = p.slice(2);
    else if (p.startsWith("/")) p = p.slice(1);
    else break;
  }
  return p;
}

export async function readZipDirectory(blob: Blob, budget = new UnpackBudget()): Promise<ZipEntry[]> {
  const file = new BlobWindows(blob);
  const tailStart = Math.max(0, blob.size - 65557);
  const tail = await slice(file, tailStart, blob.size);
  let end = -1;
  for (let i = tail.byteLength - 22; i >= 0; i--) {
    if (tail.getUint32(i, true) === END_SIG) {
      end = i;
      break;
    }
  }
  if (end < 0) throw new ImportError(NOT_A_ZIP);
  let count = tail.getUint16(end + 10, true);
  let dirSize = tail.getUint32(end + 12, true);
  let dirOffset = tail.getUint32(end + 16, true);
  if ((count === 0xffff || dirSize === 0xffffffff || dirOffset === 0xffffffff) && end >= 20 && tail.getUint32(end - 20, true) === LOCATOR_SIG) {
    const at = u64(tail, end - 20 + 8);
    const end64 = await slice(file, at, at + 56);
    if (end64.getUint32(0, true) !== END64_SIG) throw new ImportError(DAMAGED);
    count = u64(end64, 32);
    dirSize = u64(end64, 40);
    dirOffset = u64(end64, 48);
  }
  budget.addEntries(count);
  const dir = await slice(file, dirOffset, dirOffset + dirSize);
  const entries: ZipEntry[] = [];
  let p = 0;
  for (let n = 0; n < count && p + 46 <= dir.byteLength; n++) {
    if (dir.getUint32(p, true) !== CENTRAL_SIG) throw new ImportError(DAMAGED);
    const flags = dir.getUint16(p + 8, true);
    const method = dir.getUint16(p + 10, true);
    const crc = dir.getUint32(p + 16, true);
    let packed = dir.getUint32(p + 20, true);
    let size = dir.getUint32(p + 24, true);
    const nameLength = dir.getUint16(p + 28, true);
    const extraLength = dir.getUint16(p + 30, true);
    const commentLength = dir.getUint16(p + 32, true);
    let local = dir.getUint32(p + 42, true);
    const next = p + 46 + nameLength + extraLength + commentLength;
    if (next > dir.byteLength) throw new ImportError(DAMAGED);
    const nameBytes = new Uint8Array(dir.buffer, dir.byteOffset + p + 46, nameLength);
    for (let e = p + 46 + nameLength; e + 4 <= p + 46 + nameLength + extraLength; ) {
      const id = dir.getUint16(e, true);
      const len = dir.getUint16(e + 2, true);
      if (id === 0x0001) {
        let at = e + 4;
        const take = (): number => {
          if (at + 8 > e + 4 + len) throw new ImportError(DAMAGED);
          const v = u64(dir, at);
          at += 8;
          return v;
        };
        if (size === 0xffffffff) size = take();
        if (packed === 0xffffffff) packed = take();
        if (local === 0xffffffff) local = take();
      }
      e += 4 + len;
    }
    const path = normalisePath(decodeName(nameBytes, (flags & 0x800) !== 0));
    p = next;
    if (path === "" || path.endsWith("/")) continue;
    const declared = size;
    entries.push({
      path,
      size: declared,
      bytes: async () => {
        if (flags & 1) throw new ImportError(ENCRYPTED);
        if (declared > ARCHIVE_LIMITS.entryBytes) throw new ImportError("It’s larger than Hollyvane can import.");
        const head = await slice(file, local, local + 30).catch(() => {
          throw new ImportError(DAMAGED_HERE);
        });
        if (head.getUint32(0, true) !== LOCAL_SIG) throw new ImportError(DAMAGED_HERE);
        const start = local + 30 + head.getUint16(26, true) + head.getUint16(28, true);
        if (start + packed > blob.size) throw new ImportError(DAMAGED_HERE);
        const raw = await file.read(start, start + packed);
        let out: Uint8Array;
        // A stored entry's bytes are its own copy, not a view of a shared window.
        if (method === 0) out = raw.slice();
        else if (method === 8) {
          try {
            out = await inflateEntry(raw, declared, declared);
          } catch {
            throw new ImportError(DAMAGED_HERE);
          }
        } else throw new ImportError(UNKNOWN_METHOD);
        if (out.length !== declared || crc32(out) !== crc) throw new ImportError(DAMAGED_HERE);
        budget.addBytes(out.length);
        return out;
      },
    });
  }
  return entries;
}
