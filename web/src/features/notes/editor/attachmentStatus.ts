// The status line under an attachment: upload progress first, then load
// failures, loading, and the states with no file to show.
import type { UploadProgress } from "../../../core/attachments/uploadQueue";

export interface AttachmentState {
  upload: UploadProgress | undefined;
  /** Why the file could not be shown: "offline", "missing" (the server did not return it) or the store's error text. */
  loadError: string | null;
  loading: boolean;
  url: string | null;
  /** The attachment record: live, trashed, or absent. */
  record: "live" | "trashed" | "absent";
}

export interface StatusLine {
  text: string;
  error: boolean;
}

function percent(upload: UploadProgress): number {
  return upload.size > 0 ? Math.floor((upload.sent / upload.size) * 100) : 0;
}

export function attachmentStatus(s: AttachmentState): StatusLine {
  const up = s.upload;
  if (up && (up.state === "uploading" || up.state === "queued")) return { text: `Uploading ${percent(up)}%`, error: false };
  if (up && up.state === "waiting") return { text: `Upload paused at ${percent(up)}% — offline, will retry`, error: false };
  if (up && up.state === "failed") return { text: `Upload failed: ${up.error || "unknown error"}`, error: true };
  if (s.loadError !== null) {
    const why = s.loadError === "offline" ? "you're offline" : s.loadError === "missing" ? "the server did not return it" : s.loadError;
    return { text: `Can't load this file: ${why}`, error: true };
  }
  if (s.loading) return { text: "Loading…", error: false };
  if (s.url === null && s.record === "live") return { text: "Waiting for upload from another device…", error: false };
  if (s.url === null && s.record === "trashed") return { text: "This attachment was deleted.", error: false };
  return { text: "", error: false };
}
