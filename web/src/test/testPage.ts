// Pages only the browser tests use (the kit gallery and the small harnesses):
// each is built from its own Vite config, made here, into its own folder
// under test-results/. The shipped builds never include them.
import react from "@vitejs/plugin-react";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { build, defineConfig, type UserConfig } from "vite";

const WEB = resolve(import.meta.dirname, "../..");

/** Where the test page `name` is built. */
export function testPageDist(name: string): string {
  return resolve(WEB, "test-results", `${name}-dist`);
}

export interface TestPageOptions {
  /** A plain script page: no React, and none of the app's public files. */
  plain?: boolean;
}

/** The Vite config of the test page in `root`, built into `testPageDist(name)`. */
export function testPageConfig(root: string, name: string, options: TestPageOptions = {}): UserConfig {
  return defineConfig({
    root,
    publicDir: options.plain ? false : resolve(WEB, "public"),
    plugins: options.plain ? [] : [react()],
    define: { __HOLLYVANE_BUILD__: JSON.stringify("web") },
    logLevel: "warn",
    build: {
      outDir: testPageDist(name),
      emptyOutDir: true,
      modulePreload: { polyfill: false },
    },
  });
}

/** What a test page is built from: the sources (not their tests), the public files and the locked packages. */
const INPUTS = [resolve(WEB, "src"), resolve(WEB, "public"), resolve(WEB, "package-lock.json")];

/** A digest of the inputs' names, sizes and modification times; an edit, a new or a removed file changes it. */
function inputsDigest(): string {
  const hash = createHash("sha256");
  const walk = (path: string): void => {
    let entries;
    try {
      entries = readdirSync(path, { withFileTypes: true });
    } catch {
      // A file (or nothing at all).
      if (!existsSync(path)) return;
      const { size, mtimeMs } = statSync(path);
      hash.update(`${path} ${size} ${mtimeMs}\n`);
      return;
    }
    for (const entry of entries.sort((a, b) => (a.name < b.name ? -1 : 1))) {
      const child = join(path, entry.name);
      if (entry.isDirectory()) walk(child);
      else if (!/\.test\.tsx?$/.test(entry.name)) {
        const { size, mtimeMs } = statSync(child);
        hash.update(`${child} ${size} ${mtimeMs}\n`);
      }
    }
  };
  for (const path of INPUTS) walk(path);
  return hash.digest("hex");
}

/** Whether the process that took the lock folder is gone, so the lock is stale. */
function lockHolderGone(lock: string): boolean {
  try {
    process.kill(Number(readFileSync(join(lock, "pid"), "utf8")), 0);
    return false;
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === "EPERM") return false;
    // No pid yet: the holder is between making the folder and writing it, unless that was long ago.
    if ((error as NodeJS.ErrnoException).code === "ENOENT") {
      try {
        return Date.now() - statSync(lock).mtimeMs > 10_000;
      } catch {
        return false;
      }
    }
    return true;
  }
}

/** Runs `work` while holding the lock folder `lock`, shared by test files running side by side. */
async function withLock<T>(lock: string, work: () => Promise<T>): Promise<T> {
  mkdirSync(resolve(lock, ".."), { recursive: true });
  for (;;) {
    try {
      mkdirSync(lock);
      writeFileSync(join(lock, "pid"), String(process.pid));
      break;
    } catch (error) {
      if ((error as NodeJS.ErrnoException).code !== "EEXIST") throw error;
      if (lockHolderGone(lock)) rmSync(lock, { recursive: true, force: true });
      else await new Promise((r) => setTimeout(r, 200));
    }
  }
  try {
    return await work();
  } finally {
    rmSync(lock, { recursive: true, force: true });
  }
}

/**
 * Builds the test page `name`, whose Vite config sits in `root`, unless it
 * was built from the same inputs before: test files running side by side
 * share one build (the others wait for it), and a run with nothing changed
 * builds nothing.
 */
export async function buildTestPage(root: string, name: string): Promise<void> {
  const dist = testPageDist(name);
  await withLock(`${dist}.lock`, async () => {
    const stamp = `${dist}.stamp`;
    const digest = inputsDigest();
    if (existsSync(join(dist, "index.html")) && existsSync(stamp) && readFileSync(stamp, "utf8") === digest) return;
    rmSync(stamp, { force: true });
    await build({ configFile: resolve(root, "vite.config.ts"), logLevel: "error" });
    writeFileSync(stamp, digest);
  });
}
