import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, onTestFinished } from "vitest";

const leftOver: string[] = [];
afterAll(() => {
  for (const dir of leftOver.splice(0)) remove(dir);
});

function remove(dir: string): void {
  rmSync(dir, { recursive: true, force: true });
}

/**
 * A fresh folder under the system's temporary folder. Made in a test or its beforeEach, it
 * is removed when that test ends (after its afterEach hooks); made elsewhere, once the
 * file's tests have run.
 */
export function tempDir(name: string): string {
  const dir = mkdtempSync(join(tmpdir(), `hv-${name}-`));
  try {
    onTestFinished(() => remove(dir));
  } catch {
    // Not inside a test (a beforeAll, say): keep it until the file is done.
    leftOver.push(dir);
  }
  return dir;
}
