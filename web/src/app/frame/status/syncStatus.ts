// The sync status button's mark and text: the first case that applies wins.
import { plural, type SyncSnapshot } from "./snapshot";

export type StatusMark = "pulse" | "faint" | "accent" | "lock" | "alert" | "check";

export interface SyncStatusView {
  readonly mark: StatusMark;
  readonly text: string;
  readonly tooltip: string;
}

/** The first upload being sent, as a whole percentage. */
export function uploadPercent(upload: { size: number; sent: number }): number {
  if (upload.size <= 0) return 0;
  return Math.max(0, Math.min(100, Math.floor((upload.sent / upload.size) * 100)));
}

function view(s: SyncSnapshot): Omit<SyncStatusView, "tooltip"> {
  const n = s.pending;
  if (s.status === "syncing") return { mark: "pulse", text: "Syncing…" };
  if (s.status === "offline") {
    const waiting = n > 0 ? ` · ${plural(n, "change", "changes")} waiting` : "";
    return { mark: "faint", text: `${s.online ? "Reconnecting…" : "Offline"}${waiting}` };
  }
  if (s.quarantined || s.status === "quarantined") return { mark: "lock", text: "Not syncing: another account" };
  if (s.status === "error" || s.status === "unauthorized") return { mark: "alert", text: "Sync error" };
  if (s.hold && n > 0) return { mark: "faint", text: `${s.hold.reason === "quota" ? "Storage full" : "Sending soon"} · ${n} waiting` };
  const uploading = s.uploads.find((u) => u.state === "uploading");
  if (uploading) return { mark: "pulse", text: `Uploading ${uploadPercent(uploading)}%${n > 1 ? ` · ${n} to sync` : ""}` };
  if (n > 0) return { mark: "accent", text: `${plural(n, "change", "changes")} to sync` };
  return { mark: "check", text: "Synced" };
}

export function syncStatusView(s: SyncSnapshot): SyncStatusView {
  return { ...view(s), tooltip: s.lastError ?? "Sync now" };
}
