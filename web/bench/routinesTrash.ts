// The Routines page and the Trash in Chromium against the stand-in: 300
// routines begun two years ago, with their last 30 days of done and skipped
// occurrences stored, and 5000 trashed items. Each figure is the time from
// the route change to the frame after every row is in the page; the trash
// draws only the rows around the view, so its second figure is the time
// from a jump to its end to the frame after the last row is in the page.
// Figures, not pass or fail.
import { existsSync } from "node:fs";
import { availableParallelism, loadavg } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { WEB_DIST, launchChromium } from "../browser-tests/chromium";
import { pushRecords, type SeedRecord } from "../browser-tests/taskClock";
import { pastSetup, signIn } from "../browser-tests/signIn";
import { addDays } from "../src/lib/dates/calendar";
import { occurrenceId } from "../src/features/tasks/model/routines/ids";
import { startService } from "../src/test/standIn";

const ROUTINES = 300;
const HISTORY_DAYS = 30;
const TRASHED = 5000;
const RUNS = 5;
const FREQS = ["daily", "weekly", "monthly", "yearly"] as const;

const median = (xs: number[]): number => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;
const runs = (xs: number[]) => `median ${median(xs).toFixed(0)} ms (runs ${xs.map((x) => x.toFixed(0)).join(", ")})`;

function routineRecords(today: string): SeedRecord[] {
  const out: SeedRecord[] = [];
  const start = addDays(today, -730);
  for (let i = 0; i < ROUTINES; i++) {
    const id = `bench-r${i}`;
    const freq = FREQS[i % 4]!;
    out.push({
      t: "routine",
      id,
      fields: {
        title: `Routine ${i}`,
        rule: freq === "weekly" ? { freq, interval: 1, byday: ["MO", "WE", "FR"] } : { freq, interval: 1 },
        start_date: start,
        time: i % 2 ? "07:30" : null,
        duration: 30,
        project_id: null,
        anchor: i % 5 === 0 ? "done" : "due",
        paused: i % 17 === 0,
      },
    });
    if (freq !== "daily") continue;
    for (let d = 1; d <= HISTORY_DAYS; d++) {
      const date = addDays(today, -d);
      if ((i + d) % 4 === 0) continue;
      out.push({
        t: "task",
        id: occurrenceId(id, date),
        fields: { routine_id: id, occurrence: date, title: `Routine ${i}`, done: (i + d) % 4 !== 1, skipped: (i + d) % 4 === 1, priority: 4 },
      });
    }
  }
  return out;
}

function trashRecords(): SeedRecord[] {
  const out: SeedRecord[] = [];
  const now = Date.now();
  for (let i = 0; i < TRASHED; i++) {
    const type = i % 5 === 0 ? "note" : "task";
    out.push({
      t: type,
      id: `bench-trash-${i}`,
      fields: type === "task" ? { title: `Deleted task ${i}`, project_id: null, priority: 4, deleted_at: now - i * 60_000 } : { title: `Deleted note ${i}`, deleted_at: now - i * 60_000 },
    });
  }
  return out;
}

const UNTIL = `(test) => new Promise((done) => { const check = () => (test() ? done() : requestAnimationFrame(check)); check(); })`;
const NEXT_FRAME = `() => new Promise((done) => requestAnimationFrame(() => setTimeout(done)))`;

/** Rows that fill a 900 px high window, at most. */
const SCREEN_ROWS = 12;

/**
 * Moves to a route in the page: the time to the frame after the first screen
 * of rows matching the selector, and to the frame after all `rows` of them.
 */
async function timeRoute(page: Page, path: string, selector: string, rows: number): Promise<{ screen: number; all: number }> {
  return page.evaluate(`(async () => {
    const until = ${UNTIL};
    const count = () => document.querySelectorAll('${selector}').length;
    const start = performance.now();
    history.pushState({}, "", "${path}");
    dispatchEvent(new PopStateEvent("popstate"));
    await until(() => count() >= Math.min(${SCREEN_ROWS}, ${rows}));
    await (${NEXT_FRAME})();
    const screen = performance.now() - start;
    await until(() => count() >= ${rows});
    await (${NEXT_FRAME})();
    return { screen, all: performance.now() - start };
  })()`) as Promise<{ screen: number; all: number }>;
}

/** Scrolls the page to its end: the time to the frame after the row matching `last` is in the page. */
async function timeToEnd(page: Page, last: string): Promise<number> {
  return page.evaluate(`(async () => {
    const until = ${UNTIL};
    const main = document.querySelector("main");
    const start = performance.now();
    main.scrollTop = main.scrollHeight;
    await until(() => document.querySelector('${last}') !== null);
    await (${NEXT_FRAME})();
    return performance.now() - start;
  })()`) as Promise<number>;
}

async function seed(page: Page, records: readonly SeedRecord[]): Promise<void> {
  // The service takes at most 1000 changes per push.
  for (let i = 0; i < records.length; i += 90) await pushRecords(page, records.slice(i, i + 90));
}

async function main(): Promise<void> {
  if (!existsSync(join(WEB_DIST, "index.html"))) throw new Error(`${WEB_DIST} is missing: run "npm run build" first`);
  console.log(`Routines page and Trash in Chromium (machine load ${loadavg()[0]!.toFixed(1)} on ${availableParallelism()} cores):`);
  const service = await startService({ web: WEB_DIST });
  const chromium = await launchChromium();
  try {
    const { id } = await service.control<{ id: string }>("POST", "account", { email: `routines-trash-${process.pid}@bench.localhost` });
    await signIn(chromium.browser, service, id);
    // The first-run setup would open over the pages at a moment that varies with load.
    await pastSetup(service, id);
    const page = await chromium.browser.newPage();
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.goto(`${service.origin}/upcoming`);
    await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: 60_000 });
    const today = (await page.evaluate(
      `(() => { const d = new Date(); return d.getFullYear() + "-" + String(d.getMonth() + 1).padStart(2, "0") + "-" + String(d.getDate()).padStart(2, "0"); })()`,
    )) as string;
    await seed(page, [...routineRecords(today), ...trashRecords()]);
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: 60_000 });
    await page.goto(`${service.origin}/recurring`);
    await page.waitForFunction(`document.querySelectorAll("[data-routine]").length >= ${ROUTINES}`, null, { timeout: 180_000 });
    await page.goto(`${service.origin}/trash`);
    await page.getByText(`${TRASHED} items`).waitFor({ timeout: 180_000 });

    const routines = { screen: [] as number[], all: [] as number[] };
    const trash = { screen: [] as number[], end: [] as number[], drawn: 0 };
    for (let i = 0; i < RUNS; i++) {
      await timeRoute(page, "/upcoming", "[data-task-list]", 1);
      const r = await timeRoute(page, "/recurring", "[data-routine]", ROUTINES);
      routines.screen.push(r.screen);
      routines.all.push(r.all);
      await timeRoute(page, "/upcoming", "[data-task-list]", 1);
      const t = await timeRoute(page, "/trash", "[data-trash-row]", SCREEN_ROWS);
      trash.screen.push(t.screen);
      trash.drawn = (await page.evaluate(`document.querySelectorAll("[data-trash-row]").length`)) as number;
      trash.end.push(await timeToEnd(page, `[data-trash-row="task:bench-trash-${TRASHED - 1}"]`));
    }
    console.log(`  routines page: ${ROUTINES} routines, 2 years of history, render ${median(routines.screen).toFixed(0)} ms  (goal ≤ 200; route change to the first screen of rows, ${runs(routines.screen)})`);
    console.log(`    every row in the page after ${runs(routines.all)}`);
    console.log(`  trash: ${TRASHED} items, render ${median(trash.screen).toFixed(0)} ms  (goal ≤ 500; route change to the first screen of rows, ${runs(trash.screen)})`);
    console.log(`    ${trash.drawn} of ${TRASHED} rows drawn, the rows around the view  (goal ≤ 1000 ms for every row, or only the rows in view drawn)`);
    console.log(`    a jump to the end to the last row drawn ${runs(trash.end)}`);
  } finally {
    await chromium.close();
    await service.close();
  }
}

await main();
