// What was dropped on the file step, as the same list a pick gives: a file
// as itself, a folder walked to every file inside it with its path from the
// folder (as a folder pick gives them). The entries are the browser's
// FileSystemEntry objects, typed here by the little this walk uses.
import type { PickedFile } from "./archive/openFiles";

export interface DropFileEntry {
  isFile: true;
  isDirectory: false;
  name: string;
  fullPath: string;
  file(success: (file: File) => void, failure?: (error: unknown) => void): void;
}

export interface DropDirectoryEntry {
  isFile: false;
  isDirectory: true;
  name: string;
  fullPath: string;
  createReader(): { readEntries(success: (entries: DropEntry[]) => void, failure?: (error: unknown) => void): void };
}

export type DropEntry = DropFileEntry | DropDirectoryEntry;

export interface DroppedFiles {
  files: PickedFile[];
  /** Files and folders that couldn't be read; the rest is imported. */
  unreadable: number;
}

/** A drop's entries, taken while the drop event runs (they can't be asked for later). */
export function dropEntries(data: Pick<DataTransfer, "items">): DropEntry[] | null {
  const items = Array.from(data.items ?? []).filter((i) => i.kind === "file");
  if (items.length === 0 || typeof items[0]!.webkitGetAsEntry !== "function") return null;
  const entries = items.map((i) => i.webkitGetAsEntry() as DropEntry | null);
  return entries.every((e) => e !== null) ? entries : null;
}

const fileOf = (entry: DropFileEntry) => new Promise<File>((resolve, reject) => entry.file(resolve, reject));

/** One folder's entries: the reader gives them in batches (100 at a time in Chromium) until an empty one. */
async function childrenOf(dir: DropDirectoryEntry): Promise<DropEntry[]> {
  const reader = dir.createReader();
  const out: DropEntry[] = [];
  for (;;) {
    const batch = await new Promise<DropEntry[]>((resolve, reject) => reader.readEntries(resolve, reject));
    if (batch.length === 0) return out;
    out.push(...batch);
  }
}

export async function walkDropEntries(entries: readonly DropEntry[]): Promise<DroppedFiles> {
  let unreadable = 0;
  // A folder's entries are read together; the files keep the folder's order.
  const visit = async (entry: DropEntry, top: boolean): Promise<PickedFile[]> => {
    if (entry.isDirectory) {
      let children: DropEntry[];
      try {
        children = await childrenOf(entry);
      } catch {
        unreadable++;
        return [];
      }
      return (await Promise.all(children.map((child) => visit(child, false)))).flat();
    }
    try {
      const file = await fileOf(entry);
      // A file dropped by itself is picked as itself; inside a folder it keeps its path from the folder.
      const relativePath = entry.fullPath.replace(/^\/+/, "");
      return [top ? { name: file.name, blob: file } : { name: file.name, blob: file, relativePath }];
    } catch {
      unreadable++;
      return [];
    }
  };
  const files = (await Promise.all(entries.map((entry) => visit(entry, true)))).flat();
  return { files, unreadable };
}
