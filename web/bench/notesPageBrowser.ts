// The notes page in Chromium against the stand-in, with 5,000 notes in 300
// folders up to 6 deep: from a click on the sidebar's Notes link to the
// list painted down to the bottom of the view, how many list rows change while typing in an open note, a
// two-letter search over the list, and a drag from a note row onto a folder
// to the move's notice. Figures, not pass or fail.
import { existsSync } from "node:fs";
import { availableParallelism, loadavg } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { WEB_DIST, launchBrowser } from "../browser-tests/chromium";
import { pastSetup, signIn } from "../browser-tests/signIn";
import { pushRecords, type SeedRecord } from "../browser-tests/taskClock";
import { startService } from "../src/test/standIn";

const RUNS = 5;
const median = (xs: number[]): number => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;
const runs = (xs: number[]) => `median ${median(xs).toFixed(0)} ms (runs ${xs.map((x) => x.toFixed(0)).join(", ")})`;
const UNTIL = `(test) => new Promise((done) => { const check = () => (test() ? done() : requestAnimationFrame(check)); check(); })`;
const NEXT_FRAME = `() => new Promise((done) => requestAnimationFrame(() => setTimeout(done)))`;
const key = (i: number, width: number) => `a${String(i).padStart(width, "0")}`;

/** 300 folders: 50 at the top, each holding a chain of 5 below it (6 deep); 5,000 notes spread over them. */
function records(): SeedRecord[] {
  const out: SeedRecord[] = [];
  const folders: string[] = [];
  for (let top = 0; top < 50; top++) {
    let parent: string | null = null;
    for (let depth = 0; depth < 6; depth++) {
      const id = `f-${top}-${depth}`;
      out.push({ t: "folder", id, fields: { name: `Folder ${top}.${depth}`, parent_id: parent, order: key(top, 3) } });
      folders.push(id);
      parent = id;
    }
  }
  for (let i = 0; i < 5000; i++) {
    out.push({ t: "note", id: `n-${i}`, fields: { title: `Note ${i} about ${["gardens", "boats", "taxes", "music", "travel"][i % 5]}`, folder_id: folders[i % folders.length], order: key(i, 5), is_template: false } });
  }
  return out;
}

async function timePaint(page: Page): Promise<number> {
  await page.locator('aside a[href="/inbox"]').click();
  await page.waitForSelector('[data-task-list="inbox"]');
  return page.evaluate(`(async () => {
    const until = ${UNTIL};
    const start = performance.now();
    document.querySelector('aside a[href="/notes"]').click();
    // The list draws the rows around the view (a long list is windowed): a full view is painted.
    await until(() => { const nav = document.querySelector("nav[aria-label=Notes]"); const rows = nav ? nav.querySelectorAll("[data-row]") : []; return rows.length > 20 && rows[rows.length - 1].getBoundingClientRect().bottom >= nav.getBoundingClientRect().bottom; });
    await (${NEXT_FRAME})();
    return performance.now() - start;
  })()`) as Promise<number>;
}

/** List rows whose DOM changed while ten characters were typed into the open note. */
async function rowsChangedByTyping(page: Page): Promise<number> {
  await page.locator("nav[aria-label=Notes] a[data-note-row]").first().click();
  await page.locator(".cm-content").click();
  await page.evaluate(`(() => {
    window.benchRows = new Set();
    window.benchObserver = new MutationObserver((records) => {
      for (const r of records) {
        const row = (r.target.nodeType === 1 ? r.target : r.target.parentElement)?.closest("[data-row]");
        if (row) window.benchRows.add(row.dataset.row);
      }
    });
    window.benchObserver.observe(document.querySelector("nav[aria-label=Notes]"), { subtree: true, childList: true, characterData: true, attributes: true });
  })()`);
  await page.keyboard.type("typing on", { delay: 30 });
  await page.waitForTimeout(500);
  return page.evaluate(`(() => { window.benchObserver.disconnect(); return window.benchRows.size; })()`) as Promise<number>;
}

async function timeSearch(page: Page): Promise<number> {
  const box = page.getByRole("searchbox", { name: "Search notes" });
  await box.fill("");
  await box.focus();
  await page.evaluate(`window.benchKeyAt = 0; window.addEventListener("keydown", () => (window.benchKeyAt = performance.now()), { capture: true, once: true });`);
  const shown = page.evaluate(`(async () => {
    const until = ${UNTIL};
    await until(() => document.querySelector("nav[aria-label=Notes] .notes-tree-results, nav[aria-label=Notes] .ui-empty"));
    await (${NEXT_FRAME})();
    return performance.now() - window.benchKeyAt;
  })()`) as Promise<number>;
  await page.keyboard.type("bo");
  const t = await shown;
  await box.fill("");
  return t;
}

/** From letting go of a note over a folder row to the move's notice. */
async function timeDrag(page: Page, n: number): Promise<number> {
  const from = page.locator("nav[aria-label=Notes] [data-row^='note:']").nth(n);
  const to = page.locator("nav[aria-label=Notes] [data-row^='folder:']").first();
  const a = (await from.boundingBox())!;
  const b = (await to.boundingBox())!;
  await page.evaluate(`window.benchToasts = document.querySelectorAll(".ui-toast").length;`);
  await page.mouse.move(a.x + a.width / 2, a.y + a.height / 2);
  await page.mouse.down();
  await page.mouse.move(a.x + a.width / 2, a.y + a.height / 2 + 10, { steps: 2 });
  await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2, { steps: 5 });
  const start = (await page.evaluate("performance.now()")) as number;
  await page.mouse.up();
  const end = (await page.evaluate(`(async () => {
    const until = ${UNTIL};
    await until(() => [...document.querySelectorAll(".ui-toast")].some((t) => /moved/.test(t.textContent)));
    await (${NEXT_FRAME})();
    return performance.now();
  })()`)) as number;
  return end - start;
}

async function main(): Promise<void> {
  if (!existsSync(join(WEB_DIST, "index.html"))) throw new Error(`${WEB_DIST} is missing: run "npm run build" first`);
  console.log(`Notes page in Chromium (machine load ${loadavg()[0]!.toFixed(1)} on ${availableParallelism()} cores):`);
  const service = await startService({ web: WEB_DIST });
  const browser = await launchBrowser();
  try {
    const { id } = await service.control<{ id: string }>("POST", "account", { email: `notes-page-${process.pid}@bench.localhost` });
    await pastSetup(service, id);
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    await signIn(context, service, id);
    const page = await context.newPage();
    await page.goto(`${service.origin}/inbox`);
    await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: 60_000 });
    const all = records();
    const seedStart = performance.now();
    for (let i = 0; i < all.length; i += 90) await pushRecords(page, all.slice(i, i + 90));
    console.log(`  seeding ${all.length} records through the service: ${(performance.now() - seedStart).toFixed(0)} ms`);
    const reloadStart = performance.now();
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: 600_000 });
    console.log(`  reload to ready: ${(performance.now() - reloadStart).toFixed(0)} ms`);
    const paint: number[] = [];
    for (let i = 0; i < RUNS; i++) paint.push(await timePaint(page));
    console.log(`  notes page, 5000 notes: tree painted ${median(paint).toFixed(0)} ms  (goal < 1000; ${runs(paint)})`);
    const rows = await rowsChangedByTyping(page);
    console.log(`  typing re-renders ${rows} tree rows  (goal at most 1; list rows whose DOM changed over 9 keystrokes in an open note)`);
    const search: number[] = [];
    for (let i = 0; i < RUNS; i++) search.push(await timeSearch(page));
    console.log(`  search ${median(search).toFixed(0)} ms  (goal ≤ 50; "bo" to the results, ${runs(search)})`);
    const drag: number[] = [];
    for (let i = 0; i < RUNS; i++) drag.push(await timeDrag(page, 3 + i));
    console.log(`  drag move ${median(drag).toFixed(0)} ms  (drop on a folder to the notice, ${runs(drag)})`);
  } finally {
    await browser.close();
    await service.close();
  }
}

await main();
