// The graph in headless Chromium: the force layout of 5,000 notes and
// 15,000 links in the "graph-layout" worker and on the page (to the
// settled frame, with its ticks and the largest slice), and panning the
// laid-out graph, from the renderer's frame counters. Figures, not pass or fail.
import { availableParallelism, loadavg } from "node:os";
import { resolve } from "node:path";
import { build } from "vite";
import { launchChromium, serveDist } from "../browser-tests/chromium";
import { tempDir } from "../src/test/tempDir";
import type { LayoutFigures, PanFigures } from "./graphBrowser/main";

const NOTES = 5000;
const LINKS = 15_000;

async function main(): Promise<void> {
  console.log(`Graph, headless Chromium (machine load ${loadavg()[0]!.toFixed(1)} on ${availableParallelism()} cores):`);
  const dir = tempDir("bench-graph");
  try {
    await build({ configFile: false, logLevel: "silent", root: resolve(import.meta.dirname, "graphBrowser"), build: { outDir: dir.path, emptyOutDir: true } });
    const server = await serveDist(dir.path);
    const browser = await launchChromium();
    try {
      const page = await browser.browser.newPage();
      await page.setViewportSize({ width: 1280, height: 800 });
      await page.goto(`${server.origin}/`);
      await page.waitForFunction(() => typeof window.benchLayout === "function");
      for (const worker of [true, false]) {
        const f = (await page.evaluate(([n, l, w]) => window.benchLayout(n, l, w), [NOTES, LINKS, worker] as const)) as LayoutFigures;
        console.log(
          `  graph layout ${NOTES} notes, ${worker ? "worker" : "page"}: ${f.ms.toFixed(0)} ms (${f.ticks} ticks, largest slice ${f.largestSlice.toFixed(1)} ms, ran on the ${f.mode})  (goal ${worker ? "≤ 2000" : "< 3000"} ms)`,
        );
      }
      const pan = (await page.evaluate(([n, l]) => window.benchPan(n, l, 4000), [NOTES, LINKS] as const)) as PanFigures;
      console.log(`  graph pan ${NOTES} nodes: ${pan.fps.toFixed(0)} fps, p95 ${pan.p95.toFixed(1)} ms (${pan.frames} frames)  (goal ≥ 30 fps)`);
    } finally {
      await browser.close();
      await server.close();
    }
  } finally {
    dir.remove();
  }
}

await main();
