// Bounds on what an archive may make the page hold: a small file must not
// inflate into gigabytes or millions of entries.
import { ImportError } from "./importError";

export const ARCHIVE_LIMITS = {
  /** Decompressed bytes of one entry. */
  entryBytes: 1024 * 1024 * 1024,
  /** Decompressed bytes of one import, all entries together. */
  importBytes: 4 * 1024 * 1024 * 1024,
  /** Entries of one import, nested archives included. */
  entries: 200_000,
  /** ZIPs inside ZIPs. */
  depth: 3,
};

export const TOO_LARGE = "This file unpacks to more than Hollyvane can import at once.";

/** Counts what an import has unpacked so far, across its archives. */
export class UnpackBudget {
  private bytes = 0;
  private entries = 0;

  constructor(readonly limits = ARCHIVE_LIMITS) {}

  addEntries(n: number): void {
    this.entries += n;
    if (this.entries > this.limits.entries) throw new ImportError("This file has more entries than Hollyvane can import at once.");
  }

  addBytes(n: number): void {
    this.bytes += n;
    if (this.bytes > this.limits.importBytes) throw new ImportError(TOO_LARGE);
  }
}
