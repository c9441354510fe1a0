// What boot opens besides the engine: the note bodies, the attachments, and
// on the desktop the command-backed stores behind the store factories.
import { openAttachments } from "../attachments/open";
import type { AttachmentManager } from "../attachments/manager";
import { openBodies } from "../bodies/open";
import type { DocSync } from "../bodies/docSync";
import type { RecordEngine } from "../data/engine";
import { desktopStores } from "../data/stores/desktopStores";
import { setDesktopStores } from "../data/stores/open";
import type { Invoke } from "../platform";
import type { StorageLocation } from "../storage/names";

export type NoteBodies = DocSync;
export type Attachments = AttachmentManager;

export function openNoteBodies(engine: RecordEngine, location: StorageLocation): Promise<NoteBodies> {
  return openBodies(engine, location);
}

export function openAttachmentFiles(engine: RecordEngine, location: StorageLocation): Promise<Attachments> {
  return openAttachments(engine, location);
}

/** Points the store factories at the shell's commands. */
export function installDesktopStores(invoke: Invoke): void {
  setDesktopStores(desktopStores(invoke));
}
