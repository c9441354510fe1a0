// Whether the import dialog is asked for, and on which source: the frame
// mounts the dialog while a request exists.
import { createStore } from "../../../lib/store";
import type { ImportSourceId } from "./bundle";

export interface ImportDialogRequest {
  /** Counts requests, so a new one starts a fresh wizard. */
  serial: number;
  source: ImportSourceId | null;
}

export const importDialogRequest = createStore<ImportDialogRequest | null>(null);
let serial = 0;

export function openImportDialog(source: ImportSourceId | null = null): void {
  importDialogRequest.set({ serial: ++serial, source });
}

export function closeImportDialog(): void {
  importDialogRequest.set(null);
}
