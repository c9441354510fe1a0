// The one-line sync status: what the engine is doing and what is waiting.
import type { Hold, SyncStatus } from "../data/engine";

export type StatusMark = "pulse" | "faint" | "accent" | "lock" | "alert" | "check";

export interface StatusLine {
  mark: StatusMark;
  text: string;
}

export interface StatusInput {
  status: SyncStatus;
  quarantined: boolean;
  hold: Hold | null;
  /** Changes the service has not received: cells, note bodies and uploads. */
  pending: number;
  online: boolean;
}

const changes = (n: number): string => (n === 1 ? "1 change" : `${n} changes`);

export function statusLine(s: StatusInput): StatusLine {
  if (s.status === "syncing") return { mark: "pulse", text: "Syncing…" };
  if (s.status === "offline") {
    const base = s.online ? "Reconnecting…" : "Offline";
    return { mark: "faint", text: s.pending > 0 ? `${base} · ${changes(s.pending)} waiting` : base };
  }
  if (s.quarantined || s.status === "quarantined") return { mark: "lock", text: "Not syncing: another account" };
  if (s.status === "error" || s.status === "unauthorized") return { mark: "alert", text: "Sync error" };
  if (s.hold && s.pending > 0) {
    return { mark: "faint", text: `${s.hold.reason === "quota" ? "Storage full" : "Sending soon"} · ${s.pending} waiting` };
  }
  if (s.pending > 0) return { mark: "accent", text: `${changes(s.pending)} to sync` };
  return { mark: "check", text: "Synced" };
}
