// Typing in a 5,000-line note on the notes page in Chromium against the
// stand-in: each key from its event to the next frame, and the renderer main
// thread's CPU time in between (from a trace: what the key costs the page,
// whatever else the machine runs). Figures, not pass or fail.
// BENCH_PROFILE=<file> also writes a CPU profile of the typing.
import { existsSync, writeFileSync } from "node:fs";
import { availableParallelism, loadavg } from "node:os";
import { join } from "node:path";
import type { Browser, CDPSession, Page } from "playwright-core";
import { WEB_DIST, launchBrowser } from "../browser-tests/chromium";
import { pastSetup, signIn } from "../browser-tests/signIn";
import { pushRecords } from "../browser-tests/taskClock";
import { startService } from "../src/test/standIn";
import { NOTE_ID, NOTE_TITLE, keyFigure, keySplit, prepareNote, quantile, typeKeys, type TypingDriver } from "./noteTyping";

const DIST = process.env.BENCH_WEB_DIST ?? WEB_DIST;
const PRESSES = Number(process.env.BENCH_KEYS ?? 300);

function driverOf(page: Page): TypingDriver {
  return {
    run: <T>(script: string, args: unknown[] = []) => page.evaluate(`(async (args) => {${script}})(${JSON.stringify(args)})`) as Promise<T>,
    clickAt: (x, y) => page.mouse.click(x, y),
    press: (key) => page.keyboard.press(key === " " ? "Space" : key),
  };
}

interface Mark {
  name: string;
  ts: number;
  tts?: number;
}

/** The main thread's CPU milliseconds from the first key to the last key's frame, per key: all the typing costs the page. */
function cpuOverall(trace: { traceEvents: Mark[] }): number {
  const marks = trace.traceEvents.filter((e) => (e.name === "key-down" || e.name === "key-frame") && e.tts !== undefined);
  const downs = marks.filter((e) => e.name === "key-down").length;
  if (marks.length < 2 || downs === 0) return NaN;
  return (marks[marks.length - 1]!.tts! - marks[0]!.tts!) / 1000 / downs;
}

/** Each key's span from its "key-down" mark to its "key-frame" mark, in the profile's clock (µs). */
function keySpans(trace: { traceEvents: Mark[] }): [number, number][] {
  const spans: [number, number][] = [];
  let down: number | null = null;
  for (const e of trace.traceEvents) {
    if (e.name === "key-down") down = e.ts;
    else if (e.name === "key-frame" && down !== null) {
      spans.push([down, e.ts]);
      down = null;
    }
  }
  return spans;
}

/** Each key's main-thread CPU milliseconds from its "key-down" mark to its "key-frame" mark. */
function cpuPerKey(trace: { traceEvents: Mark[] }): number[] {
  const cpu: number[] = [];
  let down: number | null = null;
  for (const e of trace.traceEvents) {
    if (e.name === "key-down" && e.tts !== undefined) down = e.tts;
    else if (e.name === "key-frame" && e.tts !== undefined && down !== null) {
      cpu.push((e.tts - down) / 1000);
      down = null;
    }
  }
  return cpu;
}

async function startProfile(page: Page): Promise<CDPSession> {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
  await cdp.send("Profiler.start");
  return cdp;
}

async function notePage(browser: Browser, service: Awaited<ReturnType<typeof startService>>): Promise<Page> {
  const { id } = await service.control<{ id: string }>("POST", "account", { email: `note-typing-${process.pid}@bench.localhost` });
  await pastSetup(service, id);
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await signIn(context, service, id);
  const page = await context.newPage();
  await page.goto(`${service.origin}/inbox`);
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: 60_000 });
  await pushRecords(page, [{ t: "note", id: NOTE_ID, fields: { title: NOTE_TITLE, folder_id: null, order: "a0", is_template: false } }]);
  await page.goto(`${service.origin}/notes/${NOTE_ID}`);
  await page.waitForSelector(".cm-content");
  return page;
}

async function main(): Promise<void> {
  if (!existsSync(join(DIST, "index.html"))) throw new Error(`${DIST} is missing: run "npm run build:web" first`);
  console.log(`Long note in Chromium (machine load ${loadavg()[0]!.toFixed(1)} on ${availableParallelism()} cores):`);
  const service = await startService({ web: DIST });
  const browser = await launchBrowser();
  try {
    const page = await notePage(browser, service);
    const driver = driverOf(page);
    await prepareNote(driver);
    const profile = process.env.BENCH_PROFILE ? await startProfile(page) : null;
    await browser.startTracing(page, { categories: ["blink.user_timing"] });
    const wall = await typeKeys(driver, PRESSES);
    const trace = JSON.parse((await browser.stopTracing()).toString()) as { traceEvents: Mark[] };
    const cpu = cpuPerKey(trace);
    if (profile) {
      const { profile: data } = await profile.send("Profiler.stop");
      // The keys' spans ride along, to tell what runs between a key and its frame.
      writeFileSync(process.env.BENCH_PROFILE!, JSON.stringify({ ...data, keySpans: keySpans(trace) }));
      console.log(`  CPU profile written to ${process.env.BENCH_PROFILE}`);
    }
    const ms = (x: number) => `${x.toFixed(1)} ms`;
    console.log(`  ${keyFigure("Chromium", wall)}`);
    console.log(`    ${keySplit(wall, 50)}`);
    console.log(`    main-thread CPU from the key to its frame: p50 ${ms(quantile(cpu, 0.5))}, p99 ${ms(quantile(cpu, 0.99))}, max ${ms(Math.max(...cpu))}`);
    console.log(`    main-thread CPU per key over the whole typing (saves, lists and background parsing included): ${ms(cpuOverall(trace))}`);
  } finally {
    await browser.close();
    await service.close();
  }
}

await main();
