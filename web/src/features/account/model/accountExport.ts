// Exporting the account: the service builds a ZIP and names a short-lived
// path; a browser downloads it itself, the desktop fetches and saves it.
import { HttpError } from "../../../core/api/errors";

export type ExportState =
  | { state: "idle" }
  | { state: "preparing" }
  | { state: "downloading"; bytes: number }
  | { state: "saved"; bytes: number }
  | { state: "started"; url: string; expires: number }
  | { state: "failed"; message: string };

export interface ExportDeps {
  desktop: boolean;
  base: string;
  request(): Promise<unknown>;
  fetch: typeof fetch;
  /** Hands a URL to the browser's downloads through a link. */
  download(url: string, fileName: string | null): void;
  createObjectURL(blob: Blob): string;
  revokeLater(url: string): void;
  now(): number;
}

export function exportFileName(now: Date): string {
  return `hollyvane-export-${now.toISOString().slice(0, 10)}.zip`;
}

const KB = 1024;
const MB = 1024 * KB;
const GB = 1024 * MB;

export function sizeText(bytes: number): string {
  if (bytes < MB) return `${Math.max(1, Math.round(bytes / KB))} KB`;
  if (bytes < GB) return `${(bytes / MB).toFixed(1)} MB`;
  return `${(bytes / GB).toFixed(2)} GB`;
}

/** The row's text for a failure. */
export function exportFailure(error: unknown): string {
  if (!(error instanceof HttpError)) return "Can’t reach the server. Check your connection and try again.";
  if (error.status === 429) {
    const given = error.body?.retry_after;
    const seconds = typeof given === "number" && given > 0 ? given : 600;
    const minutes = Math.max(1, Math.ceil(seconds / 60));
    return `You exported your data a moment ago. You can export again in ${minutes} minute${minutes === 1 ? "" : "s"}.`;
  }
  if (error.status === 409 && error.message === "export_running") return "An export is already downloading. Wait for it to finish.";
  if (error.status === 503) return "The server is busy with other exports. Try again in a minute.";
  if (error.status === 404) return "That download link has expired. Export again for a new one.";
  return `The export didn’t work (${error.message}). Try again in a moment.`;
}

function readReply(reply: unknown): { path: string; expiresAt: number } {
  const r = typeof reply === "object" && reply !== null ? (reply as Record<string, unknown>) : {};
  if (typeof r.path !== "string" || !r.path.startsWith("/") || typeof r.expires_at !== "number") {
    throw new HttpError(502, "unexpected reply", { error: "unexpected reply" });
  }
  return { path: r.path, expiresAt: r.expires_at };
}

const PROGRESS_EVERY_MS = 250;

/** Runs one export, reporting each state; never throws. */
export async function runExport(d: ExportDeps, report: (s: ExportState) => void): Promise<void> {
  report({ state: "preparing" });
  try {
    const { path, expiresAt } = readReply(await d.request());
    const url = d.base + path;
    if (!d.desktop) {
      d.download(url, null);
      report({ state: "started", url, expires: expiresAt * 1000 });
      return;
    }
    report({ state: "downloading", bytes: 0 });
    const response = await d.fetch(url, { credentials: "omit" });
    if (!response.ok) {
      let body: unknown = null;
      try {
        body = await response.json();
      } catch {
        // The status text stands as the message.
      }
      throw new HttpError(response.status, response.statusText, body);
    }
    const chunks: Uint8Array[] = [];
    let bytes = 0;
    let shown = d.now();
    if (response.body) {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        bytes += value.byteLength;
        if (d.now() - shown >= PROGRESS_EVERY_MS) {
          shown = d.now();
          report({ state: "downloading", bytes });
        }
      }
    }
    const blob = new Blob(chunks as BlobPart[], { type: "application/zip" });
    const objectUrl = d.createObjectURL(blob);
    d.download(objectUrl, exportFileName(new Date(d.now())));
    d.revokeLater(objectUrl);
    report({ state: "saved", bytes });
  } catch (error) {
    report({ state: "failed", message: exportFailure(error) });
  }
}
