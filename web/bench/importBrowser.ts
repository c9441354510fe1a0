// The import in Chromium against the stand-in, through the import dialog: a
// generated Obsidian vault ZIP (5000 notes, 500 images, about 50 MB) and a
// Todoist CSV of 20000 tasks. Read is from choosing the file to the preview,
// write from "Import" to "Imported from …"; longest blocking is the longest
// task the page ran meanwhile. Figures, not pass or fail.
import { existsSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { WEB_DIST, launchBrowser } from "../browser-tests/chromium";
import { pastSetup, signIn } from "../browser-tests/signIn";
import { writeSampleZip, type SampleEntry } from "../src/features/import/testing/zipWriter";
import { startService } from "../src/test/standIn";

const NOTES = 5000;
const IMAGES = 500;
const TASKS = 20_000;
const IMAGE_BYTES = 96 * 1024;

function vault(): Uint8Array {
  const entries: SampleEntry[] = [];
  let seed = 7;
  const byte = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) >>> 24);
  for (let i = 0; i < IMAGES; i++) {
    const data = new Uint8Array(IMAGE_BYTES);
    for (let j = 0; j < data.length; j++) data[j] = byte();
    entries.push({ name: `Vault/images/pic ${i}.png`, data });
  }
  for (let i = 0; i < NOTES; i++) {
    const lines = [`# Note ${i}`, "", `Links to [[Note ${(i * 7) % NOTES}]] and [[Note ${(i + 1) % NOTES}|the next one]].`];
    if (i < IMAGES) lines.push("", `![[pic ${i}.png]]`);
    for (let p = 0; p < 8; p++) lines.push("", `Paragraph ${p} of note ${i}: some words about plans, weeks and ideas to make the text longer.`);
    entries.push({ name: `Vault/folder ${i % 50}/Note ${i}.md`, data: lines.join("\n"), deflate: true });
  }
  return writeSampleZip(entries);
}

function todoistCsv(): string {
  const rows = ["TYPE,CONTENT,DESCRIPTION,PRIORITY,INDENT,AUTHOR,RESPONSIBLE,DATE,DATE_LANG,TIMEZONE"];
  for (let i = 0; i < TASKS; i++) {
    if (i % 1000 === 0) rows.push(`section,Section ${i / 1000},,,,,,,,`);
    rows.push(`task,Task ${i},Details of task ${i},${(i % 4) + 1},${i % 5 === 4 ? 2 : 1},Ann,,,,`);
  }
  return rows.join("\r\n");
}

const LONGTASKS = `(() => {
  window.benchLongest = 0;
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.benchLongest = Math.max(window.benchLongest, e.duration);
  }).observe({ type: "longtask" });
})()`;

interface Figures {
  read: number;
  write: number;
  longest: number;
}

async function importOne(page: Page, source: string, path: string, readText: RegExp): Promise<Figures> {
  await page.goto(`${page.url().split("/settings")[0]}/settings?section=import`);
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: 60_000 });
  await page.locator("#settings-import-from").getByRole("button", { name: source }).click();
  await page.evaluate(LONGTASKS);
  let t = Date.now();
  await page.getByTestId("import-file").setInputFiles(path);
  await page.getByRole("dialog").getByText(readText).waitFor({ timeout: 300_000 });
  const read = Date.now() - t;
  await page.getByRole("dialog").getByRole("button", { name: "Next" }).click();
  t = Date.now();
  await page.getByRole("dialog").getByRole("button", { name: "Import" }).click();
  await page.getByRole("dialog").getByText("Imported from ").waitFor({ timeout: 1_800_000 });
  const write = Date.now() - t;
  const longest = (await page.evaluate("window.benchLongest")) as number;
  await page.getByRole("dialog").getByRole("button", { name: "Done" }).click();
  return { read, write, longest };
}

if (!existsSync(join(WEB_DIST, "index.html"))) throw new Error(`${WEB_DIST} is missing: run "npm run build" first`);
const dir = mkdtempSync(join(tmpdir(), "hollyvane-import-bench-"));
const zipPath = join(dir, "Vault.zip");
const csvPath = join(dir, "Big.csv");
const zip = vault();
writeFileSync(zipPath, zip);
writeFileSync(csvPath, todoistCsv());
const service = await startService({ web: WEB_DIST });
const browser = await launchBrowser();
try {
  const { id } = await service.control<{ id: string }>("POST", "account", { email: `import-bench-${process.pid}@bench.localhost` });
  await pastSetup(service, id);
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  await signIn(context, service, id);
  const page = await context.newPage();
  await page.goto(`${service.origin}/settings?section=import`);
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: 60_000 });
  const notes = await importOne(page, "Obsidian", zipPath, /^Read Vault\.zip: /);
  const tasks = await importOne(page, "Todoist", csvPath, /^Read Big\.csv: /);
  const read = notes.read + tasks.read;
  const write = notes.write + tasks.write;
  const longest = Math.max(notes.longest, tasks.longest);
  console.log(
    `import, ${NOTES} notes and ${TASKS} tasks: whole ${((read + write) / 1000).toFixed(1)} s (goal ≤ 30 s; read ${read} ms, write ${write} ms), ` +
      `longest blocking ${Math.round(longest)} ms (goal ≤ 100 ms)`,
  );
  console.log(
    `  (${(zip.length / 1e6).toFixed(0)} MB vault: read ${notes.read} ms, write ${notes.write} ms, longest ${Math.round(notes.longest)} ms; ` +
      `CSV: read ${tasks.read} ms, write ${tasks.write} ms, longest ${Math.round(tasks.longest)} ms)`,
  );
} finally {
  await browser.close();
  await service.close();
}
