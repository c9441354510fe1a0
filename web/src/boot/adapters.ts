// Boot's seams to the note bodies, the attachments and the desktop's
// command-backed stores, which are built apart from boot. Until those land
// this holds small stand-ins: a command-backed cell store, and no bodies or
// attachments (the ready state runs without them).
import type { Cell, CellClock } from "../data/cell";
import type { RecordEngine } from "../data/engine";
import type { AttachmentStore, CellStore, DocStore } from "../data/store";
import { setDesktopStores } from "../data/stores/open";
import type { StorageLocation } from "../storage/names";
import type { BodySync, UploadSync } from "../sync/seams";
import { trackWrite } from "../sync/writes";
import type { Invoke } from "./shell";

export type NoteBodies = BodySync & { close?: () => void };
export type Attachments = UploadSync & { close?: () => void };

export async function openNoteBodies(_engine: RecordEngine, _location: StorageLocation): Promise<NoteBodies | null> {
  return null;
}

export async function openAttachmentFiles(_engine: RecordEngine, _location: StorageLocation): Promise<Attachments | null> {
  return null;
}

class CommandCells implements CellStore {
  constructor(private readonly invoke: Invoke) {}

  async allCells(): Promise<Cell[]> {
    const reply = await this.invoke("store_all_cells");
    if (!Array.isArray(reply)) throw new Error("command store_all_cells: unreadable answer");
    return reply as Cell[];
  }

  async putCells(cells: readonly Cell[]): Promise<void> {
    if (cells.length) await trackWrite(this.invoke("store_put_cells", { cells: [...cells] }));
  }

  async markClean(pushed: readonly CellClock[]): Promise<void> {
    if (pushed.length) await trackWrite(this.invoke("store_mark_clean", { pushed: pushed.map(({ t, id, f, h }) => ({ t, id, f, h })) }));
  }

  async markAllDirty(): Promise<void> {
    await trackWrite(this.invoke("store_mark_all_dirty"));
  }

  async getMeta(key: string): Promise<unknown> {
    const value = await this.invoke("store_get_meta", { key });
    return value === null ? undefined : value;
  }

  async setMeta(key: string, value: unknown): Promise<void> {
    await trackWrite(this.invoke("store_set_meta", { key, value: value === undefined ? null : value }));
  }
}

const noStore = (): never => {
  throw new Error("not available yet on the desktop");
};

/** Points the store factories at the shell's commands. */
export function installDesktopStores(invoke: Invoke): void {
  setDesktopStores({
    cells: () => new CommandCells(invoke),
    docs: () => noStore() as DocStore,
    files: () => noStore() as AttachmentStore,
  });
}
