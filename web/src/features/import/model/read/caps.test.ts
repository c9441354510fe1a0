import { describe, expect, it } from "vitest";
import { writeSampleZip } from "../../testing/zipWriter";
import { ARCHIVE_LIMITS, TOO_LARGE, UnpackBudget } from "../archive/limits";
import { openImportFiles } from "../archive/openFiles";
import type { ImportSourceId } from "../bundle";
import { readImportSource } from "./source";

const ctx = { today: "2026-05-06", tz: "UTC" };
const big = "x".repeat(4000);
const samples: [ImportSourceId, Record<string, string>][] = [
  ["todoist", { "a.csv": `TYPE,CONTENT\ntask,${big}`, "b.csv": `TYPE,CONTENT\ntask,${big}` }],
  ["ticktick", { "a.csv": `Title,List Name\n${big},x`, "b.csv": `Title,List Name\n${big},x` }],
  ["google-tasks", { "Tasks.json": JSON.stringify(big), "b.json": JSON.stringify({ kind: "tasks#taskLists", items: [], pad: big }) }],
  ["notion", { "a.md": big, "b.md": big }],
  ["obsidian", { "v/a.md": big, "v/b.md": big }],
];

async function open(files: Record<string, string>, limits: Partial<typeof ARCHIVE_LIMITS>) {
  const zip = writeSampleZip(Object.entries(files).map(([name, data]) => ({ name, data, deflate: true })));
  return openImportFiles([{ name: "x.zip", blob: new Blob([zip as BlobPart]) }], new UnpackBudget({ ...ARCHIVE_LIMITS, ...limits }));
}

describe("the caps on what an import unpacks", () => {
  it.each(samples)("stop %s's reader once the import unpacks too much", async (source, files) => {
    await expect(readImportSource(source, await open(files, { importBytes: 6000 }), ctx)).rejects.toThrow(TOO_LARGE);
    await expect(readImportSource(source, await open(files, { importBytes: 10_000 }), ctx)).resolves.toBeTruthy();
  });

  it("refuses an archive with more entries than allowed before any reading", async () => {
    await expect(open({ "a.md": "a", "b.md": "b", "c.md": "c" }, { entries: 2 })).rejects.toThrow("This file has more entries than Hollyvane can import at once.");
  });

  it("skips a damaged entry and reads the rest", async () => {
    const zip = writeSampleZip([
      { name: "v/a.md", data: "fine" },
      { name: "v/b.md", data: "flipped", badCrc: true, deflate: true },
      { name: "v/c.md", data: "secret", encrypted: true },
    ]);
    const files = await openImportFiles([{ name: "v.zip", blob: new Blob([zip as BlobPart]) }]);
    const b = await readImportSource("obsidian", files, ctx);
    expect(b.notes.map((n) => n.title)).toEqual(["a"]);
    expect(b.skipped).toEqual([{ what: "notes", reason: "couldn’t be read from the file", count: 2 }]);
  });
});
