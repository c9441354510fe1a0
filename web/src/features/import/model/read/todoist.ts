import { ImportError } from "../archive/importError";
import type { ImportFile } from "../archive/openFiles";
import type { ImportBundle } from "../bundle";
import type { ReadContext } from "./source";

export async function readTodoist(_files: readonly ImportFile[], _context: ReadContext): Promise<ImportBundle> {
  return Promise.reject(new ImportError("Hollyvane can’t read this export yet."));
}
