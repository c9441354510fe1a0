import { gzipSync } from "node:zlib";
import { afterEach, describe, expect, it } from "vitest";
import { writeSampleTar, writeSampleZip } from "../../testing/zipWriter";
import { resetDecompressionStream } from "./decompress";
import { ImportError } from "./importError";
import { ARCHIVE_LIMITS, TOO_LARGE, UnpackBudget } from "./limits";
import { extension, isJunkPath, openImportFiles } from "./openFiles";

const picked = (name: string, bytes: Uint8Array | string, relativePath?: string) => ({
  name,
  blob: new Blob([typeof bytes === "string" ? bytes : (bytes as BlobPart)]),
  ...(relativePath ? { relativePath } : {}),
});

describe("openImportFiles", () => {
  it("opens a ZIP without its junk", async () => {
    const zip = writeSampleZip([
      { name: "Vault/a.md", data: "\uFEFFhello" },
      { name: "__MACOSX/Vault/._a.md", data: "junk" },
      { name: "Vault/.DS_Store", data: "junk" },
    ]);
    const files = await openImportFiles([picked("vault.zip", zip)]);
    expect(files.map((f) => f.path)).toEqual(["Vault/a.md"]);
    expect(await files[0]!.text()).toBe("hello");
  });

  it("opens ZIPs nested three deep, and leaves a fourth level as a file", async () => {
    const level4 = writeSampleZip([{ name: "deepest.md", data: "4" }]);
    const level3 = writeSampleZip([{ name: "inner.zip", data: level4 }]);
    const level2a = writeSampleZip([{ name: "more.zip", data: level3 }]);
    const level2b = writeSampleZip([{ name: "b.md", data: "b" }]);
    const outer = writeSampleZip([
      { name: "part1.zip", data: level2a },
      { name: "part2.zip", data: level2b },
      { name: "Thumbs.db", data: "junk" },
    ]);
    const files = await openImportFiles([picked("export.zip", outer)]);
    expect(files.map((f) => f.path)).toEqual(["inner.zip", "b.md"]);
  });

  it("opens a .tgz", async () => {
    const tgz = new Uint8Array(gzipSync(writeSampleTar([{ name: "Takeout/Tasks/Tasks.json", data: "{}" }, { name: "Takeout/desktop.ini", data: "x" }])));
    const files = await openImportFiles([picked("takeout.tgz", tgz)]);
    expect(files.map((f) => f.path)).toEqual(["Takeout/Tasks/Tasks.json"]);
  });

  describe.each([
    ["the browser's stream", null],
    ["the own inflater", false],
  ] as const)("a .tgz unpacked by %s", (_name, stream) => {
    afterEach(() => resetDecompressionStream());
    const tar = writeSampleTar([{ name: "Takeout/Tasks/Tasks.json", data: "x".repeat(5000) }]);
    const gz = new Uint8Array(gzipSync(tar));

    it.each([
      ["cut short", gz.slice(0, 40)],
      ["damaged (a block of the reserved type)", new Uint8Array([31, 139, 8, 0, 0, 0, 0, 0, 0, 3, 0x07, 0, 0, 0, 0])],
      ["not gzip after its first two bytes", new Uint8Array([31, 139, 0, 0, 1, 2, 3, 4])],
    ])("that is %s fails as a file that can't be opened, not as too large", async (_what, bytes) => {
      resetDecompressionStream(stream);
      await expect(openImportFiles([picked("takeout.tgz", bytes)])).rejects.not.toBeInstanceOf(ImportError);
    });

    it("is too large only when it unpacks past the cap", async () => {
      resetDecompressionStream(stream);
      const budget = new UnpackBudget({ ...ARCHIVE_LIMITS, entryBytes: 4096 });
      await expect(openImportFiles([picked("takeout.tgz", gz)], budget)).rejects.toThrow(TOO_LARGE);
    });
  });

  it("takes any other single file as it is", async () => {
    const files = await openImportFiles([picked("Inbox.csv", "TYPE,CONTENT\n")]);
    expect(files.map((f) => [f.path, f.size])).toEqual([["Inbox.csv", 13]]);
  });

  it("drops a folder pick's shared top folder", async () => {
    const files = await openImportFiles([picked("a.md", "a", "Vault/a.md"), picked("b.md", "b", "Vault/sub/b.md"), picked(".DS_Store", "", "Vault/.DS_Store")]);
    expect(files.map((f) => f.path)).toEqual(["a.md", "sub/b.md"]);
    const mixed = await openImportFiles([picked("a.md", "a", "One/a.md"), picked("b.md", "b", "Two/b.md")]);
    expect(mixed.map((f) => f.path)).toEqual(["One/a.md", "Two/b.md"]);
  });

  it("asks for a file when none was picked", async () => {
    await expect(openImportFiles([])).rejects.toThrow("Choose a file first.");
  });
});

describe("paths", () => {
  it.each([
    ["Notes/a.MD", "md"],
    [".gitignore", ""],
    ["dir.v2/README", ""],
    ["x.tar.gz", "gz"],
  ])("extension of %s", (path, ext) => {
    expect(extension(path)).toBe(ext);
  });

  it.each([
    ["__MACOSX/a.md", true],
    ["x/__MACOSX/a.md", true],
    ["x/THUMBS.DB", true],
    ["notes/macosx.md", false],
  ])("junk %s", (path, junk) => {
    expect(isJunkPath(path)).toBe(junk);
  });
});
