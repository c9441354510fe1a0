// The command palette in Chromium over 10k tasks and 2k notes: the time from
// a keystroke in its box to the next painted frame with the new results.
// Figures, not pass or fail.
import { availableParallelism, loadavg } from "node:os";
import { resolve } from "node:path";
import { launchBrowser, serveDist } from "../browser-tests/chromium";
import { buildTestPage, testPageDist } from "../src/test/testPage";

const TASKS = 10_000;
const NOTES = 2_000;
const WORDS = ["plan", "garden", "invoice", "call", "review", "draft", "meeting", "fix", "order", "write"];
const TYPED = ["p", "pl", "pla", "plan", "plan ", "plan g", "plan ga", "plan gar", "plan ga", "plan g", "plan ", "plan", "pla", "pl", "p", "", "r", "re", "rev", "revi", "revie", "review", "review 1", "review 12", "review 1", "review", "", ">", ">t", ">th", ">the", ">them", ">theme", "", "x", "xz", "x", "", "gph", "tod"];

const median = (xs: number[]): number => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;
const p95 = (xs: number[]): number => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))]!;

async function main(): Promise<void> {
  const root = resolve(import.meta.dirname, "../src/app/frame/harness");
  await buildTestPage(root, "frame");
  const server = await serveDist(testPageDist("frame"));
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(`${server.origin}/inbox`);
    await page.waitForSelector("main h1");
    await page.evaluate(
      `(async () => {
        const h = window.frameHarness;
        const words = ${JSON.stringify(WORDS)};
        const tasks = [];
        for (let i = 0; i < ${TASKS}; i++) {
          tasks.push({ type: "task", id: "bench-t" + i, fields: { title: words[i % 10] + " " + words[(i * 7) % 10] + " " + i, project_id: null, priority: (i % 4) + 1, done: i % 9 === 0, order: "a" + String(i).padStart(6, "0") } });
        }
        const notes = [];
        for (let i = 0; i < ${NOTES}; i++) {
          notes.push({ type: "note", id: "bench-n" + i, fields: { title: "Note " + words[(i * 3) % 10] + " " + i, folder_id: null, aliases: [], order: "a" + String(i).padStart(6, "0"), created_at: i } });
        }
        await h.engine.setMany(tasks);
        await h.engine.setMany(notes);
      })()`,
    );
    await page.keyboard.press("Control+k");
    await page.getByRole("dialog", { name: "Command palette" }).waitFor();
    // Each keystroke: the input's new value, React's render, then the next frame.
    const times = (await page.evaluate(`(async () => {
      const input = document.querySelector(".command-palette__input");
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
      const frame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done)));
      const out = [];
      for (const round of [0, 1]) {
        for (const text of ${JSON.stringify(TYPED)}) {
          await frame();
          const start = performance.now();
          setValue.call(input, text);
          input.dispatchEvent(new Event("input", { bubbles: true }));
          await frame();
          if (round === 1) out.push(performance.now() - start);
        }
      }
      return out;
    })()`)) as number[];
    const load = loadavg()[0]!.toFixed(1);
    console.log(
      `palette: keystroke over 10k tasks, 2k notes, median ${median(times).toFixed(1)} ms, p95 ${p95(times).toFixed(1)} ms  (goal median ≤ 16 ms, p95 ≤ 33 ms; ${times.length} keystrokes; machine load ${load} on ${availableParallelism()} cores)`,
    );
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((error: unknown) => {
  console.error(error);
  process.exitCode = 1;
});
