// The other account's export: field order kept, a final newline, and the
// stored files read one at a time.
import { describe, expect, it } from "vitest";
import { buildLocalExport, exportFileName, type ExportSource } from "./localExport";

function source(files: Record<string, string>, log: string[]): ExportSource {
  let reading = 0;
  return {
    epoch: "e1",
    cells: async () => [
      { t: "task", id: "a", f: "title", v: "Buy milk", h: "h1", dirty: 1 },
      { t: "task", id: "a", f: "done", v: undefined, h: "h2", dirty: 0 },
    ],
    notes: async () => [{ id: "n1", text: "# Hi\n", dirty: 1 }],
    fileIds: async () => Object.keys(files),
    file: async (sha) => {
      reading++;
      log.push(`start ${sha} (${reading} reading)`);
      await new Promise((r) => setTimeout(r, 1));
      reading--;
      const text = files[sha];
      return text === undefined ? null : { sha256: sha, size: text.length, pending: 0, bytes: new TextEncoder().encode(text) };
    },
  };
}

describe("the local data export", () => {
  it("writes its fields in order, ends with a newline and reads files one at a time", async () => {
    const log: string[] = [];
    const blob = await buildLocalExport(source({ s1: "one", s2: "two" }, log), new Date(Date.UTC(2026, 0, 2, 3, 4, 5)));
    const text = await blob.text();
    expect(text.endsWith("}\n")).toBe(true);
    const parsed = JSON.parse(text);
    expect(Object.keys(parsed)).toEqual(["format", "version", "exported_at", "epoch", "cells", "notes", "files"]);
    expect(parsed.format).toBe("hollyvane-local-data");
    expect(parsed.version).toBe(1);
    expect(parsed.exported_at).toBe("2026-01-02T03:04:05.000Z");
    expect(parsed.cells).toEqual([
      { t: "task", id: "a", f: "title", v: "Buy milk", h: "h1", unsynced: true },
      { t: "task", id: "a", f: "done", v: null, h: "h2", unsynced: false },
    ]);
    expect(Object.keys(parsed.cells[0])).toEqual(["t", "id", "f", "v", "h", "unsynced"]);
    expect(parsed.notes).toEqual([{ id: "n1", text: "# Hi\n", unsynced: 1 }]);
    expect(parsed.files).toEqual([
      { sha256: "s1", size: 3, unsynced: 0, base64: "b25l" },
      { sha256: "s2", size: 3, unsynced: 0, base64: "dHdv" },
    ]);
    expect(log).toEqual(["start s1 (1 reading)", "start s2 (1 reading)"]);
  });

  it("writes empty lists and skips a file that went missing", async () => {
    const empty: ExportSource = { epoch: null, cells: async () => [], notes: async () => [], fileIds: async () => ["gone"], file: async () => null };
    const parsed = JSON.parse(await (await buildLocalExport(empty, new Date())).text());
    expect(parsed).toMatchObject({ epoch: null, cells: [], notes: [], files: [] });
  });

  it("names the file by today's UTC date", () => {
    expect(exportFileName(new Date(Date.UTC(2026, 11, 31, 23, 30)))).toBe("hollyvane-local-data-2026-12-31.json");
  });
});
