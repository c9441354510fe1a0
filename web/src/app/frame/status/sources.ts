// The note bodies and the upload queue as the sync status sees them: a
// pending count, the uploads, and a way to start them. Either may be absent
// (a page rendered outside the application's providers).
import { useCallback, useContext, useSyncExternalStore } from "react";
import { AttachmentsContext, attachmentUpdates } from "../../../bindings/attachmentsContext";
import { BodiesContext, bodiesUpdates } from "../../../bindings/bodiesContext";
import type { UploadInfo } from "./snapshot";

export interface SyncSources {
  /** Note bodies with changes the service has not accepted yet. */
  bodiesPending: number;
  /** Files not yet on the service. */
  uploadsPending: number;
  uploads: readonly UploadInfo[];
  kickUploads(): void;
}

const never = (): (() => void) => () => undefined;

export function useSyncSources(): SyncSources {
  const bodies = useContext(BodiesContext);
  const attachments = useContext(AttachmentsContext);
  const subscribeBodies = useCallback((l: () => void) => (bodies ? bodiesUpdates(bodies).subscribe(l) : never()), [bodies]);
  const subscribeFiles = useCallback(
    (l: () => void) => (attachments ? attachmentUpdates(attachments).subscribe(l) : never()),
    [attachments],
  );
  useSyncExternalStore(subscribeBodies, () => bodies?.version ?? 0, () => 0);
  useSyncExternalStore(subscribeFiles, () => attachments?.version ?? 0, () => 0);
  return {
    bodiesPending: bodies?.pendingCount() ?? 0,
    uploadsPending: attachments?.pendingCount() ?? 0,
    uploads: attachments?.queue.all() ?? [],
    kickUploads: () => void attachments?.kick(),
  };
}
