// The factories through which the page gets its stores: IndexedDB in a
// browser, the shell's commands on the desktop.
import { openNames, type StorageLocation } from "../storage/names";
import type { Cell } from "../data/cell";
import type { AttachmentStore, CellStore, DocStore } from "../data/store";
import { BrowserAttachmentStore } from "./browserAttachmentStore";
import { BrowserDocStore } from "./browserDocStore";
import { BrowserStore } from "./browserStore";
import { readKey, writeKey } from "../storage/access";
import { DEVICE_KEYS, deviceKey } from "../storage/keys";
import { markStep } from "../../lib/timing";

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

/** The page's early script's read (public/cells-ahead.js), as it leaves it on the window. */
const EARLY_GLOBAL = "hollyvaneCellsAhead";
/** Where the app notes the databases it opened, for the early script of the next start. */
const HINT_KEY = deviceKey(DEVICE_KEYS.cellsAhead);

interface EarlyCells {
  /** The database's version when read: a later upgrade makes the rows stale. */
  version: number;
  rows: Cell[];
}

/** Takes the early script's read, if any, off the window: one engine at most uses it, and nothing else holds it. */
function takeEarlyRead(): { name: string; read: Promise<EarlyCells | null> } | null {
  const scope = globalThis as { [EARLY_GLOBAL]?: unknown };
  const early = scope[EARLY_GLOBAL];
  if (early === undefined) return null;
  delete scope[EARLY_GLOBAL];
  if (typeof early !== "object" || early === null) return null;
  const { name, read } = early as { name?: unknown; read?: unknown };
  if (typeof name !== "string" || !(read instanceof Promise)) return null;
  const checked = (read as Promise<unknown>).then(
    (value): EarlyCells | null => {
      if (typeof value !== "object" || value === null) return null;
      const { version, rows } = value as { version?: unknown; rows?: unknown };
      return typeof version === "number" && Array.isArray(rows) ? { version, rows: rows as Cell[] } : null;
    },
    () => null,
  );
  return { name, read: checked };
}

/**
 * Notes the location whose engine opened, for the next start's early read;
 * also lets go of an early read nobody took. Browser only: the desktop's
 * shell reads its own store.
 */
export function noteCellsAhead(location: StorageLocation): void {
  takeEarlyRead();
  if (desktop) return;
  const name = openNames(location).cells;
  const hint = JSON.stringify({ account: location.account, name });
  if (readKey(HINT_KEY) !== hint) writeKey(HINT_KEY, hint);
}

/**
 * A store whose first `allCells` is the read begun when it was made, or the
 * page's early read of the same database when the database has not been
 * upgraded since.
 */
class ReadAheadStore extends BrowserStore {
  private ahead: Promise<Cell[]> | null;
  private early = false;

  constructor(name: string, early: Promise<EarlyCells | null> | null) {
    super(name);
    this.ahead = early ? this.afterEarly(early) : super.allCells();
    // A failed read is the error of the engine that takes it, or nobody's.
    this.ahead.catch(() => undefined);
  }

  private async afterEarly(early: Promise<EarlyCells | null>): Promise<Cell[]> {
    const [read] = await Promise.all([early, this.db.open()]);
    if (read && read.version === this.db.backendDB().version) {
      this.early = true;
      return read.rows;
    }
    return super.allCells();
  }

  override allCells(): Promise<Cell[]> {
    const ahead = this.ahead;
    this.ahead = null;
    if (!ahead) return super.allCells();
    return ahead.then((rows) => {
      // For start-up measurements: the engine began from the page's early read.
      if (this.early) markStep("boot:cells read early");
      return rows;
    });
  }
}

/** Begins reading `location`'s cells in a browser; null on the desktop, whose shell reads its own store. */
export function readCellsAhead(location: StorageLocation): CellsReadAhead | null {
  const early = takeEarlyRead();
  if (desktop) return null;
  const name = openNames(location).cells;
  let store: ReadAheadStore | null = new ReadAheadStore(name, early?.name === name ? early.read : null);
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
