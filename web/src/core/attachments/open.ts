// Opening the attachments of a location at boot, and their work while the
// application is ready.
import { apiConfig, type ApiConfig } from "../api/config";
import type { RecordEngine } from "../data/engine";
import { openAttachmentStore } from "../stores/open";
import { isDesktop } from "../platform/bridge";
import type { StorageLocation } from "../storage/names";
import { AttachmentManager } from "./manager";
import { attachmentTransport, attachmentUrl, downloadAttachment } from "./transport";

export interface OpenAttachmentsOptions {
  /** The service; the page's own configuration unless given. */
  config?: ApiConfig;
  /** Whether the page runs on the desktop; detected unless given. */
  desktop?: boolean;
}

/** The manager over the location's file store; nothing is uploaded before `startAttachments`. */
export async function openAttachments(
  engine: RecordEngine,
  location: StorageLocation,
  options: OpenAttachmentsOptions = {},
): Promise<AttachmentManager> {
  const config = options.config ?? apiConfig;
  return new AttachmentManager(engine, openAttachmentStore(location), {
    desktop: options.desktop ?? isDesktop(),
    transport: attachmentTransport(engine, config),
    download: (hash) => downloadAttachment(hash, config),
    remoteUrl: (hash) => attachmentUrl(hash, config),
    // The record's `stored` arrives with the next sync.
    queue: { onStored: () => engine.requestSync() },
  });
}

/**
 * Follows the attachment records and runs the upload queue; returns the
 * stop. A manager stopped this way may be started again.
 */
export function startAttachments(manager: AttachmentManager): () => void {
  manager.start().then(
    () => manager.kick(),
    (error: unknown) => console.error("Hollyvane: the attachments did not start", error),
  );
  let stopped = false;
  return () => {
    if (stopped) return;
    stopped = true;
    manager.stop();
  };
}
