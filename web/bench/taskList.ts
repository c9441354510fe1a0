// The Inbox in Chromium against the stand-in, with 2000 open tasks and 100
// routines: how long the list takes to render from a click on its link, and
// how long from the key x to the completed row shown struck through.
// Figures, not pass or fail.
import { existsSync } from "node:fs";
import { availableParallelism, loadavg } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { WEB_DIST, launchChromium } from "../browser-tests/chromium";
import { pushRecords, type SeedRecord } from "../browser-tests/taskClock";
import { pastSetup, signIn } from "../browser-tests/signIn";
import { startService } from "../src/test/standIn";

const TASKS = 2000;
const ROUTINES = 100;
const RUNS = 5;
/** Rows that fill a 900 px high window, at most. */
const SCREEN_ROWS = 20;

const median = (xs: number[]): number => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;
const runs = (xs: number[]) => `median ${median(xs).toFixed(0)} ms (runs ${xs.map((x) => x.toFixed(0)).join(", ")})`;

function records(today: string): SeedRecord[] {
  const out: SeedRecord[] = [];
  for (let i = 0; i < TASKS; i++) {
    out.push({
      t: "task",
      id: `bench-${i}`,
      fields: {
        title: `Task number ${i}`,
        description: i % 5 === 0 ? "Some notes about it" : "",
        project_id: null,
        priority: (i % 4) + 1,
        done: false,
        due: i % 3 === 0 ? today : null,
        effort: i % 7 === 0 ? "m" : null,
        order: `a${String(i).padStart(5, "0")}`,
      },
    });
  }
  for (let i = 0; i < ROUTINES; i++) {
    out.push({
      t: "routine",
      id: `bench-r${i}`,
      fields: { title: `Routine ${i}`, rule: { freq: "daily", interval: 1 }, start_date: today, time: i % 2 ? "08:00" : null, duration: 30, project_id: null },
    });
  }
  // One done task, so the Completed toggle is there to open.
  out.push({ t: "task", id: "bench-done", fields: { title: "Done already", project_id: null, priority: 4, done: true, done_at: Date.now(), order: "Z" } });
  return out;
}

// The page functions are written as text: the TypeScript loader would wrap
// named inner functions in a helper the page does not have.
const UNTIL = `(test) => new Promise((done) => { const check = () => (test() ? done() : requestAnimationFrame(check)); check(); })`;
const NEXT_FRAME = `() => new Promise((done) => requestAnimationFrame(() => setTimeout(done)))`;

/**
 * Clicks a navigation link; the time from the click to the frame after the
 * first screen of rows is in the page, and to the frame after all of them are.
 */
async function timeRender(page: Page, path: string, rows: number): Promise<{ screen: number; all: number }> {
  return page.evaluate(`(async () => {
    const until = ${UNTIL};
    const count = () => document.querySelectorAll("main [data-task-row]").length;
    const link = document.querySelector('aside a[href="${path}"]');
    const start = performance.now();
    link.click();
    await until(() => count() >= ${SCREEN_ROWS});
    await (${NEXT_FRAME})();
    const screen = performance.now() - start;
    await until(() => count() >= ${rows});
    await (${NEXT_FRAME})();
    return { screen, all: performance.now() - start };
  })()`) as Promise<{ screen: number; all: number }>;
}

/** Focuses an open row, presses x, and times from the key to that row shown struck through. */
async function timeComplete(page: Page, id: string): Promise<number> {
  await page.evaluate(`(() => {
    window.benchKeyAt = 0;
    window.addEventListener("keydown", () => (window.benchKeyAt = performance.now()), { capture: true, once: true });
    document.querySelector('main [data-task-row="${id}"]').focus();
  })()`);
  const struck = page.evaluate(`(async () => {
    const until = ${UNTIL};
    await until(() => document.querySelector('main [data-task-row="${id}"].is-done'));
    await (${NEXT_FRAME})();
    return performance.now() - window.benchKeyAt;
  })()`) as Promise<number>;
  await page.keyboard.press("x");
  return struck;
}

async function main(): Promise<void> {
  if (!existsSync(join(WEB_DIST, "index.html"))) throw new Error(`${WEB_DIST} is missing: run "npm run build" first`);
  console.log(`Task list in Chromium (machine load ${loadavg()[0]!.toFixed(1)} on ${availableParallelism()} cores):`);
  const service = await startService({ web: WEB_DIST });
  const chromium = await launchChromium();
  try {
    const { id } = await service.control<{ id: string }>("POST", "account", { email: `tasklist-${process.pid}@bench.localhost` });
    // The first-run setup would open over the list at a moment that varies with load.
    await pastSetup(service, id);
    await signIn(chromium.browser, service, id);
    const page = await chromium.browser.newPage();
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.goto(`${service.origin}/upcoming`);
    await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: 60_000 });
    const today = (await page.evaluate(
      `(() => { const d = new Date(); return d.getFullYear() + "-" + String(d.getMonth() + 1).padStart(2, "0") + "-" + String(d.getDate()).padStart(2, "0"); })()`,
    )) as string;
    const all = records(today);
    // The service takes at most 1000 changes per push.
    for (let i = 0; i < all.length; i += 90) await pushRecords(page, all.slice(i, i + 90));
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: 60_000 });
    await page.waitForFunction(`document.querySelector('aside a[href="/inbox"]')?.textContent?.includes("${TASKS + ROUTINES}")`, null, { timeout: 120_000 });

    const screen: number[] = [];
    const whole: number[] = [];
    for (let i = 0; i < RUNS; i++) {
      await page.locator('aside a[href="/upcoming"]').click();
      await page.waitForSelector('[data-task-list="upcoming"]');
      const t = await timeRender(page, "/inbox", TASKS + ROUTINES);
      screen.push(t.screen);
      whole.push(t.all);
    }
    console.log(`  task list: Inbox ${TASKS} open tasks + ${ROUTINES} routines, render ${median(screen).toFixed(0)} ms  (goal ≤ 500; click to the first screen of rows, ${runs(screen)})`);
    console.log(`    every row in the page after ${runs(whole)}, rendered in a transition that yields to input`);

    await page.getByRole("button", { name: /^Completed/ }).click();
    const complete: number[] = [];
    for (let i = 0; i < RUNS; i++) complete.push(await timeComplete(page, `bench-${i * 11 + 1}`));
    console.log(`  task list: complete one row ${median(complete).toFixed(0)} ms  (key to struck-through row, goal ≤ 50; ${runs(complete)})`);
  } finally {
    await chromium.close();
    await service.close();
  }
}

await main();
