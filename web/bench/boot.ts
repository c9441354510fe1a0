// Cold start to the ready view, with a replica of 100k cells: the desktop
// executable (from its process start to the first paint of the ready view)
// beside a bare window built the same way, and the web build in Chromium
// (from navigation) beside a bare IndexedDB read of the same rows; then the
// resident memory of each. Figures, not pass or fail.
import { existsSync, readFileSync, readdirSync, readlinkSync, realpathSync } from "node:fs";
import { availableParallelism, loadavg } from "node:os";
import { join } from "node:path";
import { Computer, BINARY, bootState } from "../desktop-tests/app";
import { WEB_DIST, launchChromium } from "../browser-tests/chromium";
import { pastSetup, signIn } from "../browser-tests/signIn";
import { startService, type ServiceProcess } from "../src/test/standIn";
import { bareRun } from "./bareWindow";
import { sampleCells } from "./figures";
import { describeTree, mib, treeMemory, type ProcessMemory } from "./processMemory";

const CELLS = 100_000;
const RUNS = 5;
// Each start against its floor, built the same way, as well as in ms: the
// floor shows what this machine's load and engine cost on their own.
const DESKTOP_GOAL = "≤ 2 × bare window, < 500 ms";
const OPENED_TO_READY_GOAL = "≤ 150 ms";
const WEB_GOAL = "≤ 1.1 × IndexedDB read, < 600 ms";
const DESKTOP_MEMORY_GOAL_MB = 400;

const median = (xs: number[]): number => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;
const runsOf = (runs: number[]): string => `runs ${runs.map((r) => r.toFixed(0)).join(", ")}`;
/** "label: median 420 ms, 2.1 × floor (runs …)  (goal ≤ 2 × floor, < 500 ms)" */
const line = (label: string, runs: number[], floor: number[] | null, floorName: string, goal?: string): string => {
  const ratio = floor?.length ? `, ${(median(runs) / median(floor)).toFixed(2)} × ${floorName}` : "";
  return `  ${label}: median ${median(runs).toFixed(0)} ms${ratio} (${runsOf(runs)})${goal ? `  (goal ${goal})` : ""}`;
};

/** When the ready view was first painted, in ms since the Unix epoch. */
const READY_AT = `
  const mark = performance.getEntriesByName("hollyvane:ready")[0];
  return mark ? performance.timeOrigin + mark.startTime : null;`;

/** Boot's steps on the page's timeline (ms since the page's time origin). */
const STEPS = ["start", "identity", "location", "engine", "opened"] as const;
const TIMELINE = `
  const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? NaN;
  return [${STEPS.map((s) => `at("hollyvane:boot:${s}")`).join(", ")}, at("hollyvane:ready")];`;

type Timeline = number[];

/** Every start-up mark and measure the page kept: name, start (ms on the page's timeline), duration. */
const ENTRIES = `
  return performance.getEntries()
    .filter((e) => (e.entryType === "mark" || e.entryType === "measure") && e.name.startsWith("hollyvane:"))
    .map((e) => [e.name.slice(10), e.startTime, e.entryType === "measure" ? e.duration : -1]);`;

type Entries = [name: string, start: number, duration: number][];

/**
 * The steps of the starts, in order: each mark as the median time since
 * boot began, each measure with its median duration.
 */
function steps(runs: Entries[]): string {
  const byName = new Map<string, { at: number[]; took: number[] }>();
  for (const entries of runs) {
    const origin = entries.find(([name]) => name === "boot:start")?.[1] ?? 0;
    for (const [name, start, duration] of entries) {
      const step = byName.get(name) ?? { at: [], took: [] };
      step.at.push(start - origin);
      if (duration >= 0) step.took.push(duration);
      byName.set(name, step);
    }
  }
  const rows = [...byName].sort((a, b) => median(a[1].at) - median(b[1].at));
  return rows
    .map(([name, { at, took }]) => {
      const end = took.length ? ` to +${(median(at) + median(took)).toFixed(0)} (took ${median(took).toFixed(0)})` : "";
      return `      +${median(at).toFixed(0).padStart(5)} ${name}${end}`;
    })
    .join("\n");
}

/**
 * When the newest running process of `binary` started, in ms since the Unix
 * epoch. WebDriver spends a while on its session before it spawns the app, so
 * the launch request is not the app's start; the kernel's start time is (to
 * its 10 ms tick).
 */
function processStartedAt(binary: string): { pid: number; at: number } | null {
  const target = realpathSync(binary);
  const ticksPerSecond = 100;
  let newest: { pid: number; ticks: number } | null = null;
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      if (readlinkSync(`/proc/${pid}/exe`) !== target) continue;
      // The command name may hold spaces and parentheses: fields count from after the last ")".
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const started = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[19]);
      if (newest === null || started > newest.ticks) newest = { pid: Number(pid), ticks: started };
    } catch {
      // The process ended or is not ours to read.
    }
  }
  if (newest === null) return null;
  const uptime = Number(readFileSync("/proc/uptime", "utf8").split(" ")[0]);
  return { pid: newest.pid, at: Date.now() - (uptime - newest.ticks / ticksPerSecond) * 1000 };
}

/** The median time of each phase: page start, sign-in and store choice, engine, bodies and attachments, first paint. */
function phases(timelines: Timeline[], pageStart: number[]): string {
  const names = ["page to boot", "identity and store", "engine open", "bodies and attachments", "to first paint"];
  const spans = timelines.map((t) => [t[0]!, t[2]! - t[0]!, t[3]! - t[2]!, t[4]! - t[3]!, t[5]! - t[4]!]);
  const parts = names.map((name, i) => `${name} ${median(spans.map((s) => s[i]!)).toFixed(0)}`);
  const before = pageStart.length ? `process start to page ${median(pageStart).toFixed(0)}, ` : "";
  return `    of which (median ms): ${before}${parts.join(", ")}`;
}

async function account(service: ServiceProcess, name: string): Promise<{ id: string; email: string; epoch: string }> {
  const acc = await service.control<{ id: string; email: string; epoch: string }>("POST", "account", {
    email: `${name}-${process.pid}@bench.localhost`,
  });
  // A long-used account is past its first-run setup, which would open over the page.
  await pastSetup(service, acc.id);
  return acc;
}

async function desktop(service: ServiceProcess): Promise<void> {
  if (!existsSync(BINARY)) throw new Error(`${BINARY} is not built`);
  const acc = await account(service, "desktop");
  const { token } = await service.control<{ token: string }>("POST", "device", { account: acc.id, name: "Bench" });
  const computer = await Computer.start();
  try {
    const setup = await computer.launch();
    await bootState(setup, "pair");
    await setup.run(`await invoke('account_open', { accountId: args[0] });`, [acc.id]);
    const cells = sampleCells(CELLS);
    for (let i = 0; i < cells.length; i += 10_000) {
      await setup.run(`await invoke('store_put_cells', { cells: args[0] });`, [cells.slice(i, i + 10_000)]);
    }
    await setup.run(
      `await invoke('store_set_meta', { key: 'account_id', value: args[0] });
       await invoke('store_set_meta', { key: 'epoch', value: args[1] });
       await invoke('config_set', { serverUrl: args[2], token: args[3], accountId: args[0], accountEmail: args[4] });`,
      [acc.id, acc.epoch, service.origin, token, acc.email],
    );
    await setup.close();

    const runs: number[] = [];
    const viaDriver: number[] = [];
    const timelines: Timeline[] = [];
    const entries: Entries[] = [];
    const pageStart: number[] = [];
    const bare: number[] = [];
    let bareMemory: ProcessMemory[] = [];
    let appMemory: ProcessMemory[] = [];
    let bareMissing: string | null = null;
    // One start of each first, uncounted, so that both find their libraries in the page cache.
    for (let i = -1; i < RUNS; i++) {
      // The bare window and the app take turns, so a change in the machine's load falls on both.
      if (bareMissing === null) {
        try {
          const run = await bareRun();
          if (i >= 0) bare.push(run.ms);
          bareMemory = run.memory;
        } catch (error) {
          bareMissing = error instanceof Error ? error.message : String(error);
        }
      }
      const requested = Date.now();
      const app = await computer.launch();
      try {
        const started = processStartedAt(BINARY);
        if (started === null) throw new Error(`no running process of ${BINARY}`);
        await bootState(app, "ready", 60_000);
        const readyAt = Number(await app.waitFor(`(() => { ${READY_AT} })()`, 60_000));
        if (i < 0) continue;
        runs.push(readyAt - started.at);
        viaDriver.push(readyAt - requested);
        timelines.push(await app.execute<Timeline>(TIMELINE));
        entries.push(await app.execute<Entries>(ENTRIES));
        pageStart.push((await app.execute<number>("return performance.timeOrigin;")) - started.at);
        if (i === RUNS - 1) {
          await new Promise((ok) => setTimeout(ok, 1000));
          appMemory = treeMemory(started.pid);
        }
      } finally {
        await app.close();
      }
    }
    console.log(line(`desktop, ${CELLS} cells, process start to ready`, runs, bare, "bare window", DESKTOP_GOAL));
    if (bareMissing) {
      // Without the floor the ratio is missing: the other figures still print, the bench fails.
      console.error(`  bare window failed: ${bareMissing}`);
      process.exitCode = 1;
    } else console.log(line("bare WebKitGTK window built the same way, process start to first paint", bare, null, ""));
    const openedToReady = timelines.map((t) => t[5]! - t[4]!);
    console.log(line("desktop, engine opened to the painted ready view", openedToReady, null, "", OPENED_TO_READY_GOAL));
    console.log(`    (from the WebDriver launch request: median ${median(viaDriver).toFixed(0)} ms)`);
    console.log(phases(timelines, pageStart));
    console.log("    step by step (median ms since boot began):\n" + steps(entries));
    const desktopPss = appMemory.reduce((sum, p) => sum + p.pssMiB, 0);
    console.log(`  desktop memory after start with ${CELLS} cells: ${describeTree(appMemory)}  (goal < ${DESKTOP_MEMORY_GOAL_MB} MB in all)`);
    if (bareMemory.length) console.log(`    the bare window: ${describeTree(bareMemory)}`);
    if (desktopPss === 0) console.log(`    (no process of ${BINARY} was found to read)`);
  } finally {
    await computer.stop();
  }
}

async function web(service: ServiceProcess): Promise<void> {
  const acc = await account(service, "web");
  const chromium = await launchChromium();
  try {
    await signIn(chromium.browser, service, acc.id);
    const page = await chromium.browser.newPage();
    await page.goto(`${service.origin}/`);
    await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
    // Fill the replica the first start made, as a long-used account's would be.
    const cells = sampleCells(CELLS);
    for (let i = 0; i < cells.length; i += 10_000) {
      await page.evaluate(
        async ([dbName, chunk]) => {
          const db = await new Promise<IDBDatabase>((ok, fail) => {
            const r = indexedDB.open(dbName as string);
            r.onsuccess = () => ok(r.result);
            r.onerror = () => fail(r.error);
          });
          const tx = db.transaction("cells", "readwrite");
          for (const cell of chunk as unknown[]) tx.objectStore("cells").put(cell);
          await new Promise((ok, fail) => {
            tx.oncomplete = ok;
            tx.onerror = () => fail(tx.error);
          });
          db.close();
        },
        [`hollyvane@${acc.id}`, cells.slice(i, i + 10_000)] as const,
      );
    }
    const runs: number[] = [];
    const timelines: Timeline[] = [];
    const entries: Entries[] = [];
    const floor: number[] = [];
    let tab: ProcessMemory[] = [];
    for (let i = -1; i < RUNS; i++) {
      // The floor: the same rows read from IndexedDB on a page of the same origin that runs nothing else.
      await page.goto("about:blank");
      await page.goto(`${service.origin}/privacy.html`);
      const read = await page.evaluate(async (dbName) => {
        const start = performance.now();
        const db = await new Promise<IDBDatabase>((ok, fail) => {
          const r = indexedDB.open(dbName);
          r.onsuccess = () => ok(r.result);
          r.onerror = () => fail(r.error);
        });
        const rows = await new Promise<unknown[]>((ok, fail) => {
          const r = db.transaction("cells", "readonly").objectStore("cells").getAll();
          r.onsuccess = () => ok(r.result);
          r.onerror = () => fail(r.error);
        });
        db.close();
        return { ms: performance.now() - start, rows: rows.length };
      }, `hollyvane@${acc.id}`);
      // The app keeps a few cells of its own (settings) beside the bench's.
      if (read.rows < CELLS) throw new Error(`the floor read ${read.rows} rows, fewer than ${CELLS}`);
      await page.goto("about:blank");
      await page.goto(`${service.origin}/`);
      await page.waitForFunction(() => performance.getEntriesByName("hollyvane:ready").length > 0, null, { timeout: 60_000 });
      if (i < 0) continue;
      floor.push(read.ms);
      runs.push(await page.evaluate(() => performance.getEntriesByName("hollyvane:ready")[0]!.startTime));
      timelines.push((await page.evaluate(`(() => { ${TIMELINE} })()`)) as Timeline);
      entries.push((await page.evaluate(`(() => { ${ENTRIES} })()`)) as Entries);
      if (i === RUNS - 1) {
        await new Promise((ok) => setTimeout(ok, 1000));
        tab = treeMemory(process.pid).filter((p) => p.command.includes("--type=renderer"));
      }
    }
    console.log(line(`web build in Chromium, ${CELLS} cells, navigation to ready`, runs, floor, "IndexedDB read", WEB_GOAL));
    console.log(line(`bare IndexedDB read of the same ${CELLS} rows`, floor, null, ""));
    console.log(phases(timelines, []));
    console.log("    step by step (median ms since boot began):\n" + steps(entries));
    // The tab is the renderer holding the app; others (a spare, about:blank) are small.
    const biggest = tab.sort((a, b) => b.rssMiB - a.rssMiB)[0];
    console.log(
      biggest
        ? `  Chromium tab memory after start with ${CELLS} cells: ${mib(biggest.rssMiB)} RSS, ${mib(biggest.pssMiB)} PSS (renderer ${biggest.pid})`
        : "  Chromium tab memory: no renderer process found",
    );
  } finally {
    await chromium.close();
  }
}

async function main(): Promise<void> {
  if (!existsSync(join(WEB_DIST, "index.html"))) throw new Error(`${WEB_DIST} is missing: run "npm run build" first`);
  console.log(`Cold start to the ready view (machine load ${loadavg()[0]!.toFixed(1)} on ${availableParallelism()} cores):`);
  const service = await startService({ web: WEB_DIST });
  try {
    // "desktop" or "web" runs only that half.
    const only = process.argv[2];
    if (only !== "web") await desktop(service);
    if (only !== "desktop") await web(service);
  } finally {
    await service.close();
  }
}

await main();
