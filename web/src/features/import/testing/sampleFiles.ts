// Sample exports for reader tests: files zipped with one junk entry and
// opened as the import opens a picked ZIP.
import { openImportFiles, type ImportFile } from "../model/archive/openFiles";
import { writeSampleZip } from "./zipWriter";

export async function zippedFiles(files: Record<string, string | Uint8Array>): Promise<ImportFile[]> {
  const entries = Object.entries(files).map(([name, data]) => ({ name, data, deflate: true }));
  entries.push({ name: "__MACOSX/._junk", data: "junk", deflate: false });
  const zip = writeSampleZip(entries);
  return openImportFiles([{ name: "export.zip", blob: new Blob([zip as BlobPart]) }]);
}

/** A file whose bytes can't be read, as a damaged entry. */
export function unreadableFile(path: string): ImportFile {
  const fail = () => Promise.reject(new Error("The ZIP file is damaged here."));
  return { path, size: 10, bytes: fail, text: fail };
}

/** A CSV from rows of cells, quoting where needed. */
export function csvOf(rows: readonly (readonly string[])[]): string {
  const cell = (c: string) => (/[",\r\n]/.test(c) ? `"${c.replace(/"/g, '""')}"` : c);
  return rows.map((r) => r.map(cell).join(",")).join("\r\n");
}
