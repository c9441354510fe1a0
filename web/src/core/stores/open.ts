// The factories through which the page gets its stores: IndexedDB in a
// browser, the shell's commands on the desktop.
import { openNames, type StorageLocation } from "../storage/names";
import type { AttachmentStore, CellStore, DocStore } from "../data/store";
import { BrowserAttachmentStore } from "./browserAttachmentStore";
import { BrowserDocStore } from "./browserDocStore";
import { BrowserStore } from "./browserStore";

/**
 * The desktop's command-backed stores. The shell keeps the chosen location's
 * store open, so they take no location. Installed at start on the desktop.
 */
export interface DesktopStores {
  cells(): CellStore;
  docs(): DocStore;
  files(): AttachmentStore;
}

let desktop: DesktopStores | null = null;

/** Makes the factories return the desktop stores (null goes back to the browser's). */
export function setDesktopStores(stores: DesktopStores | null): void {
  desktop = stores;
}

export function openCellStore(location: StorageLocation): CellStore {
  return desktop ? desktop.cells() : new BrowserStore(openNames(location).cells);
}

export function openDocStore(location: StorageLocation): DocStore {
  return desktop ? desktop.docs() : new BrowserDocStore(openNames(location).docs);
}

export function openAttachmentStore(location: StorageLocation): AttachmentStore {
  return desktop ? desktop.files() : new BrowserAttachmentStore(openNames(location).files);
}
