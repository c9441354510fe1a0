// The factories through which the page gets its stores: IndexedDB in a
// browser, the shell's commands on the desktop.
import { openNames, type StorageLocation } from "../storage/names";
import type { Cell } from "../data/cell";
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

/**
 * A browser replica's cells, read while boot still asks who is signed in.
 * Only an engine over the same databases takes it; otherwise it is dropped.
 */
export interface CellsReadAhead {
  /** The store over `location`, its first `allCells` answered by the read; null once taken or dropped, or for another location. */
  take(location: StorageLocation): CellStore | null;
  /** Closes the store unless an engine took it. */
  drop(): void;
}

/** A store whose first `allCells` is the read begun when it was made. */
class ReadAheadStore extends BrowserStore {
  private ahead: Promise<Cell[]> | null;

  constructor(name: string) {
    super(name);
    this.ahead = super.allCells();
    // A failed read is the error of the engine that takes it, or nobody's.
    this.ahead.catch(() => undefined);
  }

  override allCells(): Promise<Cell[]> {
    const ahead = this.ahead;
    this.ahead = null;
    return ahead ?? super.allCells();
  }
}

/** Begins reading `location`'s cells in a browser; null on the desktop, whose shell reads its own store. */
export function readCellsAhead(location: StorageLocation): CellsReadAhead | null {
  if (desktop) return null;
  const name = openNames(location).cells;
  let store: ReadAheadStore | null = new ReadAheadStore(name);
  return {
    take(wanted) {
      if (store === null || openNames(wanted).cells !== name) return null;
      const taken = store;
      store = null;
      return taken;
    },
    drop() {
      store?.close();
      store = null;
    },
  };
}
