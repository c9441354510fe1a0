import { gzipSync } from "node:zlib";
import { afterEach, describe, expect, it } from "vitest";
import { writeSampleTar, writeSampleZip, type SampleEntry } from "../../testing/zipWriter";
import { gunzip, resetDecompressionStream } from "./decompress";
import { readTar } from "./tar";
import { DAMAGED_HERE, ENCRYPTED, NOT_A_ZIP, readZipDirectory, UNKNOWN_METHOD } from "./zip";

const blob = (bytes: Uint8Array): Blob => new Blob([bytes as BlobPart]);
const text = async (p: Promise<Uint8Array>): Promise<string> => new TextDecoder().decode(await p);

async function read(entries: SampleEntry[], options?: Parameters<typeof writeSampleZip>[1]) {
  return readZipDirectory(blob(writeSampleZip(entries, options)));
}

afterEach(() => resetDecompressionStream());

describe("readZipDirectory", () => {
  it.each([
    ["with DecompressionStream", null],
    ["with the own inflater", false],
  ] as const)("reads stored, deflated and streamed entries %s", async (_name, usable) => {
    resetDecompressionStream(usable);
    const body = "# Notes\n".repeat(500);
    const entries = await read([
      { name: "a/stored.md", data: "plain" },
      { name: "a/deflated.md", data: body, deflate: true },
      { name: "b/streamed.md", data: body, deflate: true, descriptor: true },
      { name: "folder/", data: "" },
      { name: ".\\c\\\\win.txt", data: "win" },
    ]);
    expect(entries.map((e) => [e.path, e.size])).toEqual([
      ["a/stored.md", 5],
      ["a/deflated.md", body.length],
      ["b/streamed.md", body.length],
      ["c/win.txt", 3],
    ]);
    expect(await text(entries[0]!.bytes())).toBe("plain");
    expect(await text(entries[1]!.bytes())).toBe(body);
    expect(await text(entries[2]!.bytes())).toBe(body);
  });

  it("reads windows-1252 and UTF-8 names", async () => {
    const entries = await read([{ name: new Uint8Array([0x43, 0x61, 0x66, 0xe9, 0x2e, 0x6d, 0x64]), data: "x" }, { name: "Ünïcödé ✓.md", data: "y" }]);
    expect(entries.map((e) => e.path)).toEqual(["Café.md", "Ünïcödé ✓.md"]);
  });

  it("reads a ZIP64 extra field and a 65535-byte comment", async () => {
    const entries = await read([{ name: "big.md", data: "zip64 sizes", zip64Extra: true, deflate: true }], { comment: 65535 });
    expect(entries[0]!.size).toBe(11);
    expect(await text(entries[0]!.bytes())).toBe("zip64 sizes");
  });

  it("reads every one of 70000 entries through the ZIP64 end record", async () => {
    const many = Array.from({ length: 70_000 }, (_, i) => ({ name: `n/${i}.md`, data: `${i}` }));
    const entries = await read(many);
    expect(entries).toHaveLength(70_000);
    expect(await text(entries[69_999]!.bytes())).toBe("69999");
  }, 60_000);

  it.each([
    ["an encrypted entry", { name: "s.md", data: "x", encrypted: true }, ENCRYPTED],
    ["an unknown method", { name: "s.md", data: "x", method: 14 }, UNKNOWN_METHOD],
    ["a flipped CRC", { name: "s.md", data: "hello world", deflate: true, badCrc: true }, DAMAGED_HERE],
  ] as const)("refuses %s", async (_name, entry, message) => {
    const [e] = await read([entry]);
    await expect(e!.bytes()).rejects.toThrow(message);
  });

  it("says a truncated or foreign file isn't a ZIP", async () => {
    const zip = writeSampleZip([{ name: "a.md", data: "x".repeat(1000), deflate: true }]);
    await expect(readZipDirectory(blob(zip.subarray(0, zip.length - 30)))).rejects.toThrow(NOT_A_ZIP);
    await expect(readZipDirectory(blob(new TextEncoder().encode("not a zip at all")))).rejects.toThrow(NOT_A_ZIP);
  });

  it("checks offsets against the archive", async () => {
    const zip = writeSampleZip([{ name: "a.md", data: "x".repeat(100) }]);
    const broken = zip.slice();
    const view = new DataView(broken.buffer);
    view.setUint32(broken.length - 22 + 16, 0x7fffffff, true);
    await expect(readZipDirectory(blob(broken))).rejects.toThrow("This ZIP file is damaged.");
  });

  it("stops an entry that inflates past its declared size", async () => {
    resetDecompressionStream(false);
    const zip = writeSampleZip([{ name: "bomb.bin", data: new Uint8Array(5_000_000), deflate: true }]);
    const view = new DataView(zip.buffer);
    // Declare 1000 bytes in the central directory.
    const dirStart = view.getUint32(zip.length - 22 + 16, true);
    view.setUint32(dirStart + 24, 1000, true);
    const [e] = await readZipDirectory(blob(zip));
    await expect(e!.bytes()).rejects.toThrow(DAMAGED_HERE);
  });
});

describe("gzip and tar", () => {
  it("reads a .tgz with a long name", async () => {
    const long = `${"deep/".repeat(30)}Tasks.json`;
    const tgz = new Uint8Array(gzipSync(writeSampleTar([{ name: long, data: "[1]" }, { name: "short.txt", data: "s" }])));
    const entries = readTar(gunzip(tgz));
    expect(entries.map((e) => e.path)).toEqual([long, "short.txt"]);
    expect(new TextDecoder().decode(entries[0]!.bytes)).toBe("[1]");
  });

  it("refuses what isn't gzip", () => {
    expect(() => gunzip(new Uint8Array([1, 2, 3]))).toThrow("not gzip data");
  });
});

describe("the browser's decompression stream", () => {
  it("is given up for the page after a TypeError before it ever worked", async () => {
    const real = globalThis.DecompressionStream;
    let made = 0;
    globalThis.DecompressionStream = class {
      constructor() {
        made++;
        throw new TypeError("Unsupported compression format: 'deflate-raw'");
      }
    } as unknown as typeof DecompressionStream;
    try {
      resetDecompressionStream();
      const entries = await read([
        { name: "a.md", data: "a".repeat(200), deflate: true },
        { name: "b.md", data: "b".repeat(200), deflate: true },
      ]);
      expect(await text(entries[0]!.bytes())).toBe("a".repeat(200));
      expect(await text(entries[1]!.bytes())).toBe("b".repeat(200));
      expect(made).toBe(1);
    } finally {
      globalThis.DecompressionStream = real;
    }
  });
});
