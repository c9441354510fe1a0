// Boards in Chromium against the stand-in: the Inbox board with 5,000 tasks
// (1,000 done long ago) and All boards with 20 projects of 250 tasks. From a
// click on the board's link to the painted cards, from "]" on a card to the
// card painted in the next column, and from a keystroke in the filter box to
// the updated cards. Figures, not pass or fail.
import { existsSync } from "node:fs";
import { availableParallelism, loadavg } from "node:os";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { WEB_DIST, launchBrowser } from "../browser-tests/chromium";
import { pastSetup, signIn } from "../browser-tests/signIn";
import { pushRecords, type SeedRecord } from "../browser-tests/taskClock";
import { startService, type ServiceProcess } from "../src/test/standIn";

const RUNS = 5;
const DAY = 86_400_000;
const median = (xs: number[]): number => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;
const runs = (xs: number[]) => `median ${median(xs).toFixed(0)} ms (runs ${xs.map((x) => x.toFixed(0)).join(", ")})`;

// Page functions are text: the TypeScript loader would wrap inner functions in a helper the page lacks.
const UNTIL = `(test) => new Promise((done) => { const check = () => (test() ? done() : requestAnimationFrame(check)); check(); })`;
const NEXT_FRAME = `() => new Promise((done) => requestAnimationFrame(() => setTimeout(done)))`;

function inboxRecords(): SeedRecord[] {
  const out: SeedRecord[] = [];
  const longAgo = Date.now() - 60 * DAY;
  for (let i = 0; i < 5000; i++) {
    const done = i < 1000;
    out.push({
      t: "task",
      id: `b-${i}`,
      fields: { title: `Ticket ${i}`, description: "", project_id: null, priority: (i % 4) + 1, done, ...(done ? { done_at: longAgo } : {}), order: `a${String(i).padStart(5, "0")}` },
    });
  }
  return out;
}

function allBoardsRecords(): SeedRecord[] {
  const out: SeedRecord[] = [];
  for (let p = 0; p < 20; p++) {
    out.push({ t: "project", id: `p${p}`, fields: { name: `Project ${p}`, color: "#27649f", order: `a${String(p).padStart(2, "0")}` } });
    for (let i = 0; i < 250; i++)
      out.push({
        t: "task",
        id: `p${p}-${i}`,
        fields: { title: `Ticket ${p}.${i}`, description: "", project_id: `p${p}`, priority: (i % 4) + 1, done: false, order: `a${String(i).padStart(4, "0")}` },
      });
  }
  return out;
}

async function seeded(browser: Browser, service: ServiceProcess, name: string, records: SeedRecord[]): Promise<Page> {
  const { id } = await service.control<{ id: string }>("POST", "account", { email: `${name}-${process.pid}@bench.localhost` });
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await signIn(context, service, id);
  // The first-run setup would open over the board at a moment that varies with load.
  await pastSetup(service, id);
  const page = await context.newPage();
  await page.goto(`${service.origin}/upcoming`);
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: 60_000 });
  // The service takes at most 1000 changes per push.
  for (let i = 0; i < records.length; i += 90) await pushRecords(page, records.slice(i, i + 90));
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: 60_000 });
  return page;
}

/** From a click on the sidebar link to the frame after the first card is painted. */
async function timeOpen(page: Page, path: string): Promise<number> {
  await page.locator('aside a[href="/upcoming"]').click();
  await page.waitForSelector('[data-task-list="upcoming"]');
  return page.evaluate(`(async () => {
    const until = ${UNTIL};
    const link = document.querySelector('aside a[href="${path}"]');
    const start = performance.now();
    link.click();
    await until(() => document.querySelector("main .board-card"));
    await (${NEXT_FRAME})();
    return performance.now() - start;
  })()`) as Promise<number>;
}

/** From "]" on the first card of the first column to that card painted in the next column. */
async function timeDrop(page: Page): Promise<number> {
  const id = (await page.evaluate(`document.querySelector("main ul.board-cell .board-card").dataset.card`)) as string;
  await page.evaluate(`(() => {
    window.benchKeyAt = 0;
    window.addEventListener("keydown", () => (window.benchKeyAt = performance.now()), { capture: true, once: true });
    document.querySelector('main [data-card="${id}"]').focus();
  })()`);
  const moved = page.evaluate(`(async () => {
    const until = ${UNTIL};
    await until(() => document.querySelectorAll("main ul.board-cell")[1]?.querySelector('[data-card="${id}"]'));
    await (${NEXT_FRAME})();
    return performance.now() - window.benchKeyAt;
  })()`) as Promise<number>;
  await page.keyboard.press("]");
  const t = await moved;
  // Back again, so every run starts from the same board.
  await page.keyboard.press("[");
  await page.waitForFunction(`document.querySelectorAll("main ul.board-cell")[0].querySelector('[data-card="${id}"]')`);
  return t;
}

/** From a keystroke in the filter box to the count line updated. */
async function timeFilter(page: Page, text: string): Promise<number> {
  const box = page.getByRole("searchbox", { name: "Filter tickets" });
  await box.fill("");
  await box.focus();
  await page.evaluate(`(() => {
    window.benchBefore = document.querySelector(".board-page__count").textContent;
    window.benchKeyAt = 0;
    window.addEventListener("keydown", () => (window.benchKeyAt = performance.now()), { capture: true, once: true });
  })()`);
  const updated = page.evaluate(`(async () => {
    const until = ${UNTIL};
    await until(() => document.querySelector(".board-page__count").textContent !== window.benchBefore);
    await (${NEXT_FRAME})();
    return performance.now() - window.benchKeyAt;
  })()`) as Promise<number>;
  await page.keyboard.type(text);
  return updated;
}

async function measure(page: Page, label: string, path: string, ready: string): Promise<void> {
  await page.waitForFunction(ready, null, { timeout: 180_000 });
  const open: number[] = [];
  for (let i = 0; i < RUNS; i++) open.push(await timeOpen(page, path));
  await page.waitForSelector("main ul.board-cell .board-card");
  const drop: number[] = [];
  for (let i = 0; i < RUNS; i++) drop.push(await timeDrop(page));
  const filter: number[] = [];
  for (let i = 0; i < RUNS; i++) filter.push(await timeFilter(page, "7"));
  console.log(`  boards: ${label} open to painted cards ${median(open).toFixed(0)} ms  (goal < 800; ${runs(open)})`);
  console.log(`  boards: ${label} drop to re-render ${median(drop).toFixed(0)} ms  (goal ≤ 33; "]" to the card in the next column, ${runs(drop)})`);
  console.log(`  boards: ${label} filter keystroke ${median(filter).toFixed(0)} ms  (goal < 100; key to the updated count, ${runs(filter)})`);
}

async function main(): Promise<void> {
  if (!existsSync(join(WEB_DIST, "index.html"))) throw new Error(`${WEB_DIST} is missing: run "npm run build" first`);
  console.log(`Boards in Chromium (machine load ${loadavg()[0]!.toFixed(1)} on ${availableParallelism()} cores):`);
  const service = await startService({ web: WEB_DIST });
  const browser = await launchBrowser();
  try {
    const inbox = await seeded(browser, service, "board-inbox", inboxRecords());
    await measure(inbox, "Inbox board of 5,000 (1,000 done long ago)", "/board/inbox", `document.querySelector('aside a[href="/inbox"]')?.textContent?.includes("4000")`);
    const all = await seeded(browser, service, "board-all", allBoardsRecords());
    await measure(all, "All boards of 20 × 250", "/board/all", `document.querySelectorAll('aside a[href^="/project/"]').length >= 20`);
  } finally {
    await browser.close();
    await service.close();
  }
}

await main();
