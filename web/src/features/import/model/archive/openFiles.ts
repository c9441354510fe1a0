// Turning what the user picked (one file, a folder, a ZIP, a .tgz) into the
// import's files, read lazily; ZIPs holding only ZIPs are opened in turn.
import { gunzipAny, isOverLimit } from "./decompress";
import { ImportError } from "./importError";
import { ARCHIVE_LIMITS, TOO_LARGE, UnpackBudget } from "./limits";
import { readTar } from "./tar";
import { normalisePath, readZipDirectory, type ZipEntry } from "./zip";

export interface ImportFile {
  path: string;
  size: number;
  bytes(): Promise<Uint8Array>;
  /** UTF-8 without a byte-order mark. */
  text(): Promise<string>;
}

/** A picked file; `relativePath` is its path inside a picked folder. */
export interface PickedFile {
  name: string;
  relativePath?: string;
  blob: Blob;
}

const JUNK_FILES = new Set([".ds_store", "thumbs.db", "desktop.ini"]);

export function isJunkPath(path: string): boolean {
  if (/(^|\/)__MACOSX\//.test(path)) return true;
  return JUNK_FILES.has(baseName(path).toLowerCase());
}

export const baseName = (path: string): string => path.slice(path.lastIndexOf("/") + 1);
export const dirName = (path: string): string => (path.includes("/") ? path.slice(0, path.lastIndexOf("/")) : "");

/** The lower-cased extension; none when the name starts with its only dot. */
export function extension(path: string): string {
  const base = baseName(path);
  const dot = base.lastIndexOf(".");
  return dot <= 0 ? "" : base.slice(dot + 1).toLowerCase();
}

const decoder = new TextDecoder("utf-8");

function fileOf(path: string, size: number, bytes: () => Promise<Uint8Array>): ImportFile {
  return {
    path,
    size,
    bytes,
    text: async () => {
      const t = decoder.decode(await bytes());
      return t.startsWith("\uFEFF") ? t.slice(1) : t;
    },
  };
}

const fromEntry = (e: ZipEntry): ImportFile => fileOf(e.path, e.size, () => e.bytes());

async function openZip(blob: Blob, budget: UnpackBudget, depth: number): Promise<ImportFile[]> {
  const entries = (await readZipDirectory(blob, budget)).filter((e) => !isJunkPath(e.path));
  const allZips = entries.length > 0 && entries.every((e) => extension(e.path) === "zip");
  if (!allZips || depth >= ARCHIVE_LIMITS.depth) return entries.map(fromEntry);
  const out: ImportFile[] = [];
  for (const inner of entries) {
    const bytes = await inner.bytes();
    out.push(...(await openZip(new Blob([bytes as BlobPart]), budget, depth + 1)));
  }
  return out;
}

async function head(blob: Blob): Promise<Uint8Array> {
  return new Uint8Array(await blob.slice(0, 4).arrayBuffer());
}

export async function openImportFiles(picked: readonly PickedFile[], budget = new UnpackBudget()): Promise<ImportFile[]> {
  if (picked.length === 0) throw new ImportError("Choose a file first.");
  const single = picked.length === 1 && !picked[0]!.relativePath;
  if (single) {
    const { name, blob } = picked[0]!;
    const b = await head(blob);
    if (b[0] === 0x50 && b[1] === 0x4b && ((b[2] === 3 && b[3] === 4) || (b[2] === 5 && b[3] === 6))) return openZip(blob, budget, 1);
    if (b[0] === 31 && b[1] === 139) {
      // Only the cap makes it too large; a damaged or cut-short stream is a file that can't be opened.
      const unpacked = await gunzipAny(new Uint8Array(await blob.arrayBuffer()), budget.limits.entryBytes).catch((error: unknown) => {
        throw isOverLimit(error) ? new ImportError(TOO_LARGE) : error;
      });
      const tar = readTar(unpacked);
      budget.addEntries(tar.length);
      return tar
        .map((e) => ({ ...e, path: normalisePath(e.path) }))
        .filter((e) => e.path !== "" && !isJunkPath(e.path))
        .map((e) => fileOf(e.path, e.bytes.length, () => Promise.resolve(e.bytes)));
    }
    return [fileOf(normalisePath(name), blob.size, async () => new Uint8Array(await blob.arrayBuffer()))];
  }
  budget.addEntries(picked.length);
  let paths = picked.map((p) => normalisePath(p.relativePath || p.name));
  const firsts = new Set(paths.map((p) => (p.includes("/") ? p.slice(0, p.indexOf("/")) : null)));
  if (!firsts.has(null) && firsts.size === 1) paths = paths.map((p) => p.slice(p.indexOf("/") + 1));
  return picked
    .map((p, i) => fileOf(paths[i]!, p.blob.size, async () => new Uint8Array(await p.blob.arrayBuffer())))
    .filter((f) => !isJunkPath(f.path));
}
