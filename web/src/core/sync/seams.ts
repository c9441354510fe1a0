// What the sync triggers, the flush and the restore watcher need of the note
// bodies and the upload queue. Either may be absent (null).

export interface BodySync {
  /** Syncs every body that is dirty or behind; errors are kept, not thrown. */
  syncAll(): unknown;
  /** Dirty bodies. */
  pendingCount(): number;
  /** After a restore of the service: marks every body to be sent again in full. */
  resendAll(): Promise<void>;
}

export interface UploadSync {
  /** Starts uploads. */
  kick(): unknown;
  /** Queued uploads. */
  pendingCount(): number;
  /** After a restore of the service: marks every local file to be uploaded again. */
  resendAll(): Promise<void>;
}

/** Runs a nudge whose failure must not stop the others. */
export function nudge(action: () => unknown): void {
  try {
    const result = action();
    if (result instanceof Promise) result.catch(() => undefined);
  } catch {
    // Background work keeps its errors in its own status.
  }
}
