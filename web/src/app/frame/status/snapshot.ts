// What the sync status and the banners read, gathered in one plain value so
// the decisions stay pure.
import type { Hold, SyncStatus } from "../../../core/sync/state";

export interface UploadInfo {
  readonly size: number;
  readonly sent: number;
  readonly state: "queued" | "uploading" | "waiting" | "failed";
  readonly error: string | null;
}

export interface SyncSnapshot {
  readonly status: SyncStatus;
  readonly quarantined: boolean;
  readonly hold: Hold | null;
  readonly lastError: string | null;
  /** Why saving on this device last failed, or null once everything is saved. */
  readonly saveError: string | null;
  /** Dirty cells, note bodies and files waiting: everything not yet on the service. */
  readonly pending: number;
  readonly uploads: readonly UploadInfo[];
  /** The browser's own report. */
  readonly online: boolean;
}

/** One "n thing" / "n things" text. */
export function plural(n: number, one: string, many: string): string {
  return `${n} ${n === 1 ? one : many}`;
}

/** The parts of the sync state that the sync status reads. */
export interface SyncStateRead {
  readonly status: SyncStatus;
  readonly quarantine: unknown;
  readonly hold: Hold | null;
  readonly lastError: string | null;
}

/** The parts of the record engine that the sync status reads. */
export interface EngineSaveState {
  readonly saveError: string | null;
  pendingCount(): number;
}

export interface OtherPending {
  readonly bodiesPending: number;
  readonly uploadsPending: number;
  readonly uploads: readonly UploadInfo[];
}

export function snapshotOf(sync: SyncStateRead, engine: EngineSaveState, others: OtherPending, online: boolean): SyncSnapshot {
  return {
    status: sync.status,
    quarantined: (sync.quarantine !== null && sync.quarantine !== undefined) || sync.status === "quarantined",
    hold: sync.hold,
    lastError: sync.lastError,
    saveError: engine.saveError,
    pending: engine.pendingCount() + others.bodiesPending + others.uploadsPending,
    uploads: others.uploads,
    online,
  };
}
