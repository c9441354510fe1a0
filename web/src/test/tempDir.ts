// A fresh folder under the system's temporary folder, for tests and
// benchmarks, and its removal.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export interface TempDir {
  readonly path: string;
  /** Removes the folder and everything in it; a process still writing there gets a few retries. */
  remove(): void;
}

/** Makes `hollyvane-<name>-XXXXXX` under the temporary folder. */
export function tempDir(name: string): TempDir {
  const path = mkdtempSync(join(tmpdir(), `hollyvane-${name}-`));
  return { path, remove: () => rmSync(path, { recursive: true, force: true, maxRetries: 8, retryDelay: 150 }) };
}
