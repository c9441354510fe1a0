// `npm run bench`: prints the data layer's figures, in Node over fake-indexeddb
// and in headless Chromium over real IndexedDB. Figures, not pass or fail.
import "fake-indexeddb/auto";
import { availableParallelism, loadavg } from "node:os";
import { resolve } from "node:path";
import { build } from "vite";
import { launchChromium, serveDist } from "../browser-tests/chromium";
import { fillStore, fmt, nullStore, timeAll, timeOpen, timeSetMany, timeSingleSet } from "./figures";
import { BrowserStore } from "../src/core/stores/browserStore";
import { tempDir } from "../src/test/tempDir";

const CELLS = 100_000;

async function node(): Promise<void> {
  const load = loadavg()[0]!.toFixed(1);
  console.log(`Node, fake-indexeddb (machine load ${load} on ${availableParallelism()} cores):`);
  await fillStore("hollyvane@bench", CELLS);
  const open = await timeOpen("hollyvane@bench");
  console.log(`  open engine over ${CELLS} cells (${open.records} records): ${fmt(open.ms)}  (target < 500 ms)`);
  console.log(`    of which reading the cells from fake-indexeddb alone takes about ${fmt(open.readMs)}`);
  const many = await timeSetMany(new BrowserStore("hollyvane@bench-many"));
  console.log(`  setMany of 1000 fields: applied ${fmt(many.appliedMs)}, stored ${fmt(many.storedMs)}`);
  const manyAlone = await timeSetMany(nullStore);
  console.log(`  setMany of 1000 fields, engine alone: ${fmt(manyAlone.appliedMs)}`);
  const all = await timeAll();
  console.log(`  all() of one type with ${all.records} records: ${fmt(all.ms)}`);
  const single = await timeSingleSet();
  console.log(
    `  single set, excluding the store write: p50 ${single.p50.toFixed(3)} ms, p99 ${single.p99.toFixed(3)} ms, max ${single.max.toFixed(3)} ms  (target p99 < 1 ms)`,
  );
}

async function chromium(): Promise<void> {
  console.log("Headless Chromium, IndexedDB:");
  const dir = tempDir("bench");
  const out = dir.path;
  try {
    await build({
      configFile: false,
      logLevel: "silent",
      root: resolve(import.meta.dirname, "browser"),
      build: { outDir: out, emptyOutDir: true },
    });
    const server = await serveDist(out);
    const browser = await launchChromium();
    try {
      const page = await browser.browser.newPage();
      await page.goto(`${server.origin}/`);
      await page.waitForFunction(() => typeof window.benchOpen === "function");
      const open = await page.evaluate((n) => window.benchOpen(n), CELLS);
      console.log(`  open engine over ${CELLS} cells (${open.records} records): ${fmt(open.ms)}  (target < 500 ms)`);
      console.log(`    of which reading the cells from IndexedDB alone takes about ${fmt(open.readMs)}`);
    } finally {
      await browser.close();
      await server.close();
    }
  } finally {
    dir.remove();
  }
}

await node();
try {
  await chromium();
} catch (error) {
  // The other figures still print; the bench ends with an error.
  console.error(`  Chromium figures failed: ${error instanceof Error ? (error.stack ?? error.message) : String(error)}`);
  process.exitCode = 1;
}
