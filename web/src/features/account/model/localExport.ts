// The file that keeps another account's data left in this browser. It is
// built as a Blob of parts, one stored file at a time, so a large store
// never sits in memory as one string.
import { toBase64 } from "../../../lib/base64";

export interface ExportCell {
  t: string;
  id: string;
  f: string;
  v: unknown;
  h: string;
  dirty: unknown;
}

export interface ExportNote {
  id: string;
  text: string;
  /** The document's dirty flag as stored. */
  dirty: unknown;
}

export interface ExportFile {
  sha256: string;
  size: number;
  /** The pending mark as stored (0 or 1). */
  pending: unknown;
  bytes: Uint8Array;
}

/** What the export reads from the older store. */
export interface ExportSource {
  epoch: string | null;
  cells(): Promise<ExportCell[]>;
  notes(): Promise<ExportNote[]>;
  fileIds(): Promise<string[]>;
  file(sha256: string): Promise<ExportFile | null>;
}

export function exportFileName(now: Date): string {
  return `hollyvane-local-data-${now.toISOString().slice(0, 10)}.json`;
}

/** The export as one JSON object in its field order, with a final newline. */
export async function buildLocalExport(source: ExportSource, now: Date): Promise<Blob> {
  const parts: BlobPart[] = [];
  const head = {
    format: "hollyvane-local-data",
    version: 1,
    exported_at: now.toISOString(),
    epoch: source.epoch,
  };
  parts.push(JSON.stringify(head).slice(0, -1), ',"cells":[');
  (await source.cells()).forEach((c, i) => {
    parts.push((i ? "," : "") + JSON.stringify({ t: c.t, id: c.id, f: c.f, v: c.v ?? null, h: c.h, unsynced: Boolean(c.dirty) }));
  });
  parts.push('],"notes":[');
  (await source.notes()).forEach((n, i) => {
    parts.push((i ? "," : "") + JSON.stringify({ id: n.id, text: n.text, unsynced: n.dirty ?? null }));
  });
  parts.push('],"files":[');
  let first = true;
  for (const sha of await source.fileIds()) {
    const file = await source.file(sha);
    if (!file) continue;
    parts.push(
      (first ? "" : ",") +
        JSON.stringify({ sha256: file.sha256, size: file.size, unsynced: file.pending ?? null, base64: toBase64(file.bytes) }),
    );
    first = false;
  }
  parts.push("]}\n");
  return new Blob(parts, { type: "application/json" });
}
