import { describe, expect, it } from "vitest";
import { dropEntries, walkDropEntries, type DropDirectoryEntry, type DropEntry, type DropFileEntry } from "./droppedFiles";

// Fake entries behaving as the browser's: a folder's reader hands out at most 100 entries per call, then an empty batch.
const BATCH = 100;

function fileEntry(fullPath: string, unreadable = false): DropFileEntry {
  const name = fullPath.slice(fullPath.lastIndexOf("/") + 1);
  return {
    isFile: true,
    isDirectory: false,
    name,
    fullPath,
    file: (ok, fail) => setTimeout(() => (unreadable ? fail?.(new DOMException("gone", "NotFoundError")) : ok(new File([fullPath], name)))),
  };
}

function dirEntry(fullPath: string, children: DropEntry[], unreadable = false): DropDirectoryEntry & { calls: number } {
  const entry = {
    isFile: false as const,
    isDirectory: true as const,
    name: fullPath.slice(fullPath.lastIndexOf("/") + 1),
    fullPath,
    calls: 0,
    createReader() {
      let at = 0;
      return {
        readEntries(ok: (e: DropEntry[]) => void, fail?: (e: unknown) => void) {
          entry.calls++;
          setTimeout(() => {
            if (unreadable) return fail?.(new DOMException("denied", "SecurityError"));
            ok(children.slice(at, at + BATCH));
            at += BATCH;
          });
        },
      };
    },
  };
  return entry;
}

const shape = async (entries: DropEntry[]) => {
  const { files, unreadable } = await walkDropEntries(entries);
  return { files: files.map((f) => [f.name, f.relativePath ?? null, f.blob.size]), unreadable };
};

describe("walking a drop", () => {
  it("walks nested folders into files with their paths from the dropped folder", async () => {
    const vault = dirEntry("/Vault", [
      fileEntry("/Vault/Home.md"),
      dirEntry("/Vault/people", [fileEntry("/Vault/people/Ann.md"), dirEntry("/Vault/people/deep", [fileEntry("/Vault/people/deep/Bo.md")])]),
      dirEntry("/Vault/empty", []),
    ]);
    expect(await shape([vault])).toEqual({
      files: [
        ["Home.md", "Vault/Home.md", "/Vault/Home.md".length],
        ["Ann.md", "Vault/people/Ann.md", "/Vault/people/Ann.md".length],
        ["Bo.md", "Vault/people/deep/Bo.md", "/Vault/people/deep/Bo.md".length],
      ],
      unreadable: 0,
    });
  });

  it("reads a big folder batch after batch until the reader gives none", async () => {
    const children = Array.from({ length: 250 }, (_, i) => fileEntry(`/Big/n${i}.md`));
    const big = dirEntry("/Big", children);
    const { files } = await walkDropEntries([big]);
    expect(files).toHaveLength(250);
    expect(files[249]!.relativePath).toBe("Big/n249.md");
    expect(big.calls).toBe(4);
  });

  it("picks a dropped file as itself, beside a dropped folder", async () => {
    expect(await shape([fileEntry("/export.zip"), dirEntry("/V", [fileEntry("/V/a.md")])])).toEqual({
      files: [
        ["export.zip", null, "/export.zip".length],
        ["a.md", "V/a.md", "/V/a.md".length],
      ],
      unreadable: 0,
    });
  });

  it("skips and counts a file or folder that can't be read, keeping the rest", async () => {
    const vault = dirEntry("/V", [fileEntry("/V/a.md"), fileEntry("/V/locked.md", true), dirEntry("/V/private", [fileEntry("/V/private/x.md")], true)]);
    expect(await shape([vault])).toEqual({ files: [["a.md", "V/a.md", "/V/a.md".length]], unreadable: 2 });
  });

  it("takes entries only from file items, and none where the browser has no entries", () => {
    const file = fileEntry("/a.csv");
    const item = (kind: string, entry: DropEntry | null) => ({ kind, webkitGetAsEntry: () => entry });
    const items = (list: unknown[]) => ({ items: list as unknown as DataTransferItemList });
    expect(dropEntries(items([item("string", null), item("file", file)]))).toEqual([file]);
    expect(dropEntries(items([item("file", null)]))).toBeNull();
    expect(dropEntries(items([{ kind: "file" }]))).toBeNull();
    expect(dropEntries(items([]))).toBeNull();
  });
});
