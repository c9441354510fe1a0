// What boot opens besides the engine: the note bodies, the attachments, and
// on the desktop the command-backed stores behind the store factories.
import { openAttachments } from "../../core/attachments/open";
import type { AttachmentManager } from "../../core/attachments/manager";
import { openBodies } from "../../core/bodies/open";
import type { DocSync } from "../../core/bodies/docSync";
import type { RecordEngine } from "../../core/data/engine";
import { desktopStores } from "../../core/stores/desktopStores";
import { setDesktopStores } from "../../core/stores/open";
import type { Invoke } from "../../core/platform";
import type { StorageLocation } from "../../core/storage/names";
import { afterNextPaint } from "../../lib/afterPaint";

export type NoteBodies = DocSync;
export type Attachments = AttachmentManager;

export function openNoteBodies(engine: RecordEngine, location: StorageLocation): Promise<NoteBodies> {
  // A keystroke's frame comes first; its save and the lists that follow it after.
  // A long note's fold of its appended saves waits for idle time too.
  return openBodies(engine, location, { settleLocal: (run) => void afterNextPaint(run), whenIdle });
}

function whenIdle(run: () => void): void {
  if (typeof requestIdleCallback === "function") requestIdleCallback(run, { timeout: 5000 });
  else setTimeout(run, 0);
}

export function openAttachmentFiles(engine: RecordEngine, location: StorageLocation): Promise<Attachments> {
  return openAttachments(engine, location);
}

/** Points the store factories at the shell's commands. */
export function installDesktopStores(invoke: Invoke): void {
  setDesktopStores(desktopStores(invoke));
}
