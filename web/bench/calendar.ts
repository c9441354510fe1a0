// Figures of the calendar for a week of 2,000 items in clusters of 8:
// building the items and laying out the days (Node), "next week" to the
// painted grid, and the work of each pointer move while dragging an item
// (Chromium against the stand-in). Figures, not pass or fail. Run with
// `node --import tsx --import ./bench/ignoreCss.mjs bench/calendar.ts`.
import { availableParallelism, loadavg } from "node:os";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { launchBrowser, WEB_DIST } from "../browser-tests/chromium";
import { pastHints, pastSetup, signIn } from "../browser-tests/signIn";
import { addDays } from "../src/lib/dates/calendar";
import { seededRandom } from "../src/lib/random";
import { startService } from "../src/test/standIn";
import type { Block } from "../src/features/tasks/model/blocks/block";
import { taskFromFields, type Task } from "../src/features/tasks/model/records/task";
import { buildCalendarItems, dayLayout } from "../src/features/calendar/model/items";
import { overlapColumns } from "../src/features/calendar/model/layout";
import type { LocalEvent } from "../src/features/calendar/model/events";
import type { GoogleEvent } from "../src/features/calendar/model/google";

const ITEMS = 2000;
const CLUSTER = 8;
const RUNS = 9;
const WEEK = "2025-06-08";
const NEXT_WEEK = "2025-06-15";
const NOW = "2025-06-11T09:20:00+02:00";

const median = (xs: number[]): number => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;
const p95 = (xs: number[]): number => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))]!;
const pad = (n: number) => String(n).padStart(2, "0");
const hm = (minute: number) => `${pad(Math.floor(minute / 60))}:${pad(minute % 60)}`;

/** Cluster starts: a day of the week and a minute, each holding 8 overlapping items. */
function clusters(seed: number): { day: number; minute: number; lengths: number[] }[] {
  const rnd = seededRandom(seed);
  return Array.from({ length: ITEMS / CLUSTER }, () => ({
    day: rnd.int(0, 6),
    minute: rnd.int(0, 88) * 15,
    lengths: Array.from({ length: CLUSTER }, () => rnd.pick([15, 30, 45, 60, 90, 120])),
  }));
}

function googleWeek(first: string, seed: number): Record<string, unknown>[] {
  return clusters(seed).flatMap((c, i) =>
    c.lengths.map((len, j) => {
      const start = Math.min(c.minute + j * 10, 23 * 60);
      const date = addDays(first, c.day);
      return {
        id: `${first}-${i}-${j}`,
        calendar_id: "work",
        summary: `Item ${i}.${j}`,
        start: `${date}T${hm(start)}:00+02:00`,
        end: `${date}T${hm(Math.min(start + len, 23 * 60 + 59))}:00+02:00`,
      };
    }),
  );
}

function nodeFigures(): void {
  const tasks: Task[] = [];
  const blocks: Block[] = [];
  const events: LocalEvent[] = [];
  const google: GoogleEvent[] = [];
  clusters(7).forEach((c, i) => {
    c.lengths.forEach((len, j) => {
      const date = addDays(WEEK, c.day);
      const time = hm(Math.min(c.minute + j * 10, 23 * 60));
      const kind = (i + j) % 3;
      if (kind === 0) {
        tasks.push(taskFromFields(`t${i}-${j}`, { title: `Task ${i}.${j}`, due: date }));
        blocks.push({ id: `b${i}-${j}`, taskId: `t${i}-${j}`, date, time, duration: len, tz: null, calendarId: null, synthetic: false, record: null });
      } else if (kind === 1) {
        events.push({ id: `e${i}-${j}`, title: `Event ${i}.${j}`, description: "", date, time, duration: len, tz: null, calendarId: null, reminders: null, record: null! });
      } else {
        const start = new Date(`${date}T${time}:00`).getTime();
        google.push({ id: `g${i}-${j}`, calendar_id: "work", summary: `G ${i}.${j}`, description: "", start: new Date(start).toISOString(), end: new Date(start + len * 60000).toISOString(), all_day: false, recurring: false, own: null });
      }
    });
  });
  const days = Array.from({ length: 7 }, (_, i) => addDays(WEEK, i));
  const run = (): number => {
    const start = performance.now();
    const items = buildCalendarItems({
      tasks,
      blocks,
      projectCalendar: () => null,
      events,
      google,
      isLocal: () => false,
      settings: { defaultCalendarId: null, hiddenCalendars: [] },
      calendars: [{ id: "work", summary: "Work", primary: true, writable: true }],
      localTz: null,
      from: days[0]!,
      to: addDays(days[6]!, 1),
    });
    let placed = 0;
    for (const date of days) {
      const spans = dayLayout(items, date);
      placed += overlapColumns(spans.map((s) => ({ key: s.item.key, start: s.top, end: s.bottom }))).size;
    }
    if (placed < ITEMS) throw new Error(`only ${placed} items placed`);
    return performance.now() - start;
  };
  run();
  const runs = Array.from({ length: RUNS }, run);
  console.log(`  items plus day layouts, ${ITEMS} items: median ${median(runs).toFixed(1)} ms  (goal < 30 ms)`);
}

async function chromiumFigures(): Promise<void> {
  if (!existsSync(join(WEB_DIST, "index.html"))) throw new Error(`${WEB_DIST} is missing: run "npm run build" first`);
  const service = await startService({ web: WEB_DIST });
  const browser = await launchBrowser();
  try {
    const { id } = await service.control<{ id: string }>("POST", "account", { email: `bench-calendar-${process.pid}@test.localhost` });
    // Calendar events alone do not make an account old: without this the
    // first-run setup would open over the grid, and the page's hint above it.
    await pastSetup(service, id);
    await pastHints(service, id, ["calendar"]);
    await service.control("POST", "calendar/connect", { account: id, connected: true });
    await service.control("POST", "calendar/calendars", { account: id, calendars: [{ id: "work", summary: "Work", primary: true, color: "#039be5" }] });
    await service.control("POST", "calendar/events", { account: id, events: [...googleWeek(WEEK, 11), ...googleWeek(NEXT_WEEK, 12)] });
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, timezoneId: "Europe/Berlin", locale: "en-US" });
    await signIn(context, service, id);
    const page = await context.newPage();
    await page.clock.setFixedTime(new Date(NOW));
    await page.goto(`${service.origin}/calendar`);
    await page.waitForFunction((n) => document.querySelectorAll(".cal-item").length >= n, ITEMS * 0.9, { timeout: 60_000 });
    // Visit the next week once, so both weeks are cached as a returning user's would be.
    await page.getByRole("button", { name: "Next week" }).click();
    await page.waitForFunction(() => document.querySelector('[data-day="2025-06-15"] .cal-item') !== null, undefined, { timeout: 60_000 });
    await page.getByRole("button", { name: "Previous week" }).click();
    await page.waitForFunction(() => document.querySelector('[data-day="2025-06-08"] .cal-item') !== null);

    const cdp = await context.newCDPSession(page);
    await cdp.send("Performance.enable");
    const metrics = async (): Promise<Map<string, number>> =>
      new Map(((await cdp.send("Performance.getMetrics")) as { metrics: { name: string; value: number }[] }).metrics.map((m) => [m.name, m.value]));
    const PARTS = ["ScriptDuration", "RecalcStyleDuration", "LayoutDuration"] as const;
    const parts: Record<(typeof PARTS)[number], number[]> = { ScriptDuration: [], RecalcStyleDuration: [], LayoutDuration: [] };
    const steps: number[] = [];
    for (let i = 0; i < 5; i++) {
      const before = await metrics();
      // Page scripts are text: the bundler's helpers for named functions do not exist in the page.
      const ms = await page.evaluate<number>(`(async () => {
        const next = document.querySelector('button[aria-label="Next week"]');
        const start = performance.now();
        next.click();
        await new Promise((resolve) => {
          const check = () => (document.querySelector('[data-day="2025-06-15"] .cal-item') ? resolve() : requestAnimationFrame(check));
          check();
        });
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        return performance.now() - start;
      })()`);
      steps.push(ms);
      const after = await metrics();
      for (const k of PARTS) parts[k].push(((after.get(k) ?? 0) - (before.get(k) ?? 0)) * 1000);
      await page.getByRole("button", { name: "Previous week" }).click();
      await page.waitForFunction(() => document.querySelector('[data-day="2025-06-08"] .cal-item') !== null);
    }
    console.log(`  "next week" to the painted grid, ${ITEMS} items: median ${median(steps).toFixed(0)} ms (runs ${steps.map((s) => s.toFixed(0)).join(", ")})  (goal ≤ 100 ms)`);
    console.log(`    of which script ${median(parts.ScriptDuration).toFixed(0)} ms, style ${median(parts.RecalcStyleDuration).toFixed(0)} ms, layout ${median(parts.LayoutDuration).toFixed(0)} ms (medians)`);

    const frames = await page.evaluate<number[]>(`(async () => {
      const el = document.querySelector('[data-day="2025-06-11"] .cal-item');
      el.scrollIntoView({ block: "center" });
      await new Promise((r) => requestAnimationFrame(r));
      const hour = parseFloat(getComputedStyle(document.querySelector(".cal-scroll")).getPropertyValue("--hour-px"));
      const r = el.getBoundingClientRect();
      const x = r.left + r.width / 2;
      const y = r.top + 6;
      const at = (type, dy, target) =>
        target.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true, pointerId: 7, pointerType: "mouse", button: 0, buttons: 1, clientX: x, clientY: y + dy }));
      at("pointerdown", 0, el);
      at("pointermove", 10, window);
      await new Promise((r) => setTimeout(r, 50));
      const times = [];
      for (let i = 1; i <= 120; i++) {
        const start = performance.now();
        at("pointermove", 10 + (i * hour) / 30, window);
        // The update renders in the scheduler's next task; style and layout follow on the read.
        await new Promise((r) => setTimeout(r, 0));
        void document.body.offsetHeight;
        times.push(performance.now() - start);
        await new Promise((r) => requestAnimationFrame(r));
      }
      window.dispatchEvent(new PointerEvent("pointercancel", { pointerId: 7, pointerType: "mouse" }));
      return times;
    })()`);
    console.log(`  drag frame time (render, style and layout per pointer move): p95 ${p95(frames).toFixed(1)} ms, median ${median(frames).toFixed(1)} ms  (goal p95 ≤ 16 ms)`);
    await context.close();
  } finally {
    await browser.close();
    await service.close();
  }
}

console.log(`Calendar, a week of ${ITEMS} items in clusters of ${CLUSTER} (machine load ${loadavg()[0]!.toFixed(1)} on ${availableParallelism()} cores):`);
nodeFigures();
await chromiumFigures();
