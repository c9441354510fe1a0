// A ZIP and tar writer over Node's zlib for building sample archives in tests.
import { deflateRawSync } from "node:zlib";
import { crc32 } from "../model/archive/crc32";

export interface SampleEntry {
  name: string | Uint8Array;
  data: Uint8Array | string;
  deflate?: boolean;
  /** Sizes after the data, as streaming writers do. */
  descriptor?: boolean;
  /** Sizes and offset in a ZIP64 extra field. */
  zip64Extra?: boolean;
  encrypted?: boolean;
  method?: number;
  badCrc?: boolean;
}

const bytesOf = (d: Uint8Array | string): Uint8Array => (typeof d === "string" ? new TextEncoder().encode(d) : d);

export function writeSampleZip(entries: SampleEntry[], options: { comment?: number; zip64?: boolean } = {}): Uint8Array {
  const parts: Buffer[] = [];
  const central: Buffer[] = [];
  let offset = 0;
  for (const e of entries) {
    const name = Buffer.from(typeof e.name === "string" ? new TextEncoder().encode(e.name) : e.name);
    const data = bytesOf(e.data);
    const body = e.deflate ? deflateRawSync(data) : Buffer.from(data);
    const method = e.method ?? (e.deflate ? 8 : 0);
    const crc = (crc32(data) ^ (e.badCrc ? 1 : 0)) >>> 0;
    const flags = (typeof e.name === "string" ? 0x800 : 0) | (e.descriptor ? 8 : 0) | (e.encrypted ? 1 : 0);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(flags, 6);
    local.writeUInt16LE(method, 8);
    if (!e.descriptor) {
      local.writeUInt32LE(crc, 14);
      local.writeUInt32LE(body.length, 18);
      local.writeUInt32LE(data.length, 22);
    }
    local.writeUInt16LE(name.length, 26);
    parts.push(local, name, body);
    let written = local.length + name.length + body.length;
    if (e.descriptor) {
      const d = Buffer.alloc(16);
      d.writeUInt32LE(0x08074b50, 0);
      d.writeUInt32LE(crc, 4);
      d.writeUInt32LE(body.length, 8);
      d.writeUInt32LE(data.length, 12);
      parts.push(d);
      written += 16;
    }
    const extra = e.zip64Extra ? Buffer.alloc(4 + 24) : Buffer.alloc(0);
    if (e.zip64Extra) {
      extra.writeUInt16LE(1, 0);
      extra.writeUInt16LE(24, 2);
      extra.writeBigUInt64LE(BigInt(data.length), 4);
      extra.writeBigUInt64LE(BigInt(body.length), 12);
      extra.writeBigUInt64LE(BigInt(offset), 20);
    }
    const dir = Buffer.alloc(46);
    dir.writeUInt32LE(0x02014b50, 0);
    dir.writeUInt16LE(e.zip64Extra ? 45 : 20, 4);
    dir.writeUInt16LE(20, 6);
    dir.writeUInt16LE(flags, 8);
    dir.writeUInt16LE(method, 10);
    dir.writeUInt32LE(crc, 16);
    dir.writeUInt32LE(e.zip64Extra ? 0xffffffff : body.length, 20);
    dir.writeUInt32LE(e.zip64Extra ? 0xffffffff : data.length, 24);
    dir.writeUInt16LE(name.length, 28);
    dir.writeUInt16LE(extra.length, 30);
    dir.writeUInt32LE(e.zip64Extra ? 0xffffffff : offset, 42);
    central.push(dir, name, extra);
    offset += written;
  }
  const dirBytes = Buffer.concat(central);
  const tail: Buffer[] = [];
  const zip64 = options.zip64 || entries.length > 0xfffe;
  if (zip64) {
    const end64 = Buffer.alloc(56);
    end64.writeUInt32LE(0x06064b50, 0);
    end64.writeBigUInt64LE(44n, 4);
    end64.writeBigUInt64LE(BigInt(entries.length), 24);
    end64.writeBigUInt64LE(BigInt(entries.length), 32);
    end64.writeBigUInt64LE(BigInt(dirBytes.length), 40);
    end64.writeBigUInt64LE(BigInt(offset), 48);
    const locator = Buffer.alloc(20);
    locator.writeUInt32LE(0x07064b50, 0);
    locator.writeBigUInt64LE(BigInt(offset + dirBytes.length), 8);
    locator.writeUInt32LE(1, 16);
    tail.push(end64, locator);
  }
  const comment = Buffer.alloc(options.comment ?? 0, 0x61);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(zip64 ? 0xffff : entries.length, 8);
  end.writeUInt16LE(zip64 ? 0xffff : entries.length, 10);
  end.writeUInt32LE(dirBytes.length, 12);
  end.writeUInt32LE(zip64 ? 0xffffffff : offset, 16);
  end.writeUInt16LE(comment.length, 20);
  return new Uint8Array(Buffer.concat([...parts, dirBytes, ...tail, end, comment]));
}

/** A tar archive; names over 100 bytes get a GNU long-name entry. */
export function writeSampleTar(entries: { name: string; data: Uint8Array | string }[]): Uint8Array {
  const blocks: Buffer[] = [];
  const header = (name: string, size: number, type: string): Buffer => {
    const h = Buffer.alloc(512);
    h.write(name.slice(0, 100), 0, "utf8");
    h.write(`${size.toString(8).padStart(11, "0")}\0`, 124, "ascii");
    h.write(type, 156, "ascii");
    h.write("ustar\0", 257, "ascii");
    return h;
  };
  const pad = (n: number): Buffer => Buffer.alloc((512 - (n % 512)) % 512);
  for (const e of entries) {
    const data = Buffer.from(bytesOf(e.data));
    if (Buffer.byteLength(e.name) > 100) {
      const long = Buffer.from(`${e.name}\0`);
      blocks.push(header("././@LongLink", long.length, "L"), long, pad(long.length));
    }
    blocks.push(header(e.name, data.length, "0"), data, pad(data.length));
  }
  blocks.push(Buffer.alloc(1024));
  return new Uint8Array(Buffer.concat(blocks));
}
