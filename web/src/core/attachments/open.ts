// Opening the attachments of a location at boot.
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

/** The manager over the location's file store; its upload queue starts at once. */
export async function openAttachments(
  engine: RecordEngine,
  location: StorageLocation,
  options: OpenAttachmentsOptions = {},
): Promise<AttachmentManager> {
  const config = options.config ?? apiConfig;
  const manager = new AttachmentManager(engine, openAttachmentStore(location), {
    desktop: options.desktop ?? isDesktop(),
    transport: attachmentTransport(engine, config),
    download: (hash) => downloadAttachment(hash, config),
    remoteUrl: (hash) => attachmentUrl(hash, config),
    // The record's `stored` arrives with the next sync.
    queue: { onStored: () => engine.requestSync() },
  });
  await manager.start();
  void manager.kick();
  return manager;
}
