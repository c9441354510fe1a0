// Reading a tar archive held in memory: ustar prefixes and GNU long names.

export interface TarEntry {
  path: string;
  bytes: Uint8Array;
}

const latin = new TextDecoder("utf-8");

function field(block: Uint8Array, at: number, length: number): string {
  const raw = block.subarray(at, at + length);
  const end = raw.indexOf(0);
  return latin.decode(end < 0 ? raw : raw.subarray(0, end));
}

export function readTar(bytes: Uint8Array): TarEntry[] {
  const out: TarEntry[] = [];
  let pos = 0;
  let longName: string | null = null;
  while (pos + 512 <= bytes.length && bytes[pos] !== 0) {
    const header = bytes.subarray(pos, pos + 512);
    const size = parseInt(field(header, 124, 12).trim() || "0", 8);
    if (!Number.isFinite(size) || size < 0) break;
    const type = header[156] === 0 ? "0" : String.fromCharCode(header[156]!);
    const prefix = field(header, 345, 155);
    const name = field(header, 0, 100);
    const start = pos + 512;
    const end = Math.min(start + size, bytes.length);
    const data = bytes.subarray(start, end);
    if (type === "L") longName = field(data, 0, data.length);
    else {
      if (type === "0" || type === "7") out.push({ path: longName ?? (prefix ? `${prefix}/${name}` : name), bytes: data });
      longName = null;
    }
    pos = start + Math.ceil(size / 512) * 512;
  }
  return out;
}
