// The calendar page in Chromium against the stand-in and its fake Google,
// at a fixed time in Berlin: Google events in their calendar's colour, a
// mirrored event shown once, new events by dragging, moves with undo, a
// refused move that snaps back, resizing by the bottom edge and by key, live
// news, the offline copy, and a task dropped from the panel, boxes too
// narrow for text drawn without it, every item of another week drawn,
// those out of view too, a revisited week's boxes named as before, and weeks
// back and forth showing exactly their own boxes.
// Screenshots of the week grid in light and dark.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { APPEARANCE_DEFAULTS } from "../src/lib/theme/appearance";
import { colorsFor } from "../src/lib/theme/paint";
import { tintFor } from "../src/lib/theme/projectColours";
import { useAppService } from "./fixture";
import { signIn, pastSetup } from "./signIn";

const SHOTS = resolve(import.meta.dirname, "../test-results/calendar-shots");
const NOW = "2025-06-11T09:20:00+02:00";
const TODAY = "2025-06-11";
const WORK = "work@group.calendar.google.com";
const RO = "holidays#team@group.v.calendar.google.com";

const fixture = useAppService();

beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

let accounts = 0;
const control = <T = unknown>(path: string, body?: unknown) => fixture.server.control<T>(body === undefined ? "GET" : "POST", path, body);

async function account(): Promise<string> {
  const { id } = await control<{ id: string }>("account", { email: `cal-${process.pid}-${++accounts}@test.localhost` });
  await pastSetup(fixture.server, id);
  await control("calendar/connect", { account: id, connected: true });
  await control("calendar/calendars", {
    account: id,
    calendars: [
      { id: WORK, summary: "Work", primary: true, color: "#039be5" },
      { id: RO, summary: "Team holidays", writable: false, color: "#33b679" },
    ],
  });
  return id;
}

const event = (id: string, summary: string, start: string, end: string, extra: Record<string, unknown> = {}) => ({
  id,
  calendar_id: WORK,
  summary,
  start: `${TODAY}T${start}:00+02:00`,
  end: `${TODAY}T${end}:00+02:00`,
  ...extra,
});

let stamps = 0;
/** Records written by the service itself, as if another device had synced them. */
async function records(accountId: string, list: { t: string; id: string; fields: Record<string, unknown> }[]): Promise<void> {
  const cells = list.flatMap((r) => Object.entries({ created_at: Date.now() + ++stamps, deleted_at: null, ...r.fields }).map(([f, v]) => ({ t: r.t, id: r.id, f, v })));
  await control("write", { account: accountId, cells });
}

interface Opened {
  context: BrowserContext;
  page: Page;
  errors: string[];
}

async function open(accountId: string, options: { dark?: boolean } = {}): Promise<Opened> {
  const context = await fixture.browser.newContext({
    viewport: { width: 1400, height: 900 },
    timezoneId: "Europe/Berlin",
    locale: "en-US",
    colorScheme: options.dark ? "dark" : "light",
  });
  await signIn(context, fixture.server, accountId);
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => {
    if (m.type() === "error" && !/Failed to load resource/.test(m.text())) errors.push(m.text());
  });
  await page.clock.setFixedTime(new Date(NOW));
  await page.goto(`${fixture.server.origin}/calendar`);
  await page.waitForSelector(".cal-scroll");
  // The Google events of the week have arrived.
  await page.waitForFunction(() => !document.querySelector(".cal-skeleton"));
  return { context, page, errors };
}

const item = (page: Page, title: string) => page.locator(".cal-item, .cal-allday-item").filter({ hasText: title });

/** The page position of a minute of a day on the grid, scrolled into view. */
async function spot(page: Page, date: string, minute: number): Promise<{ x: number; y: number }> {
  const hourPx = await page.$eval(".cal-scroll", (el) => parseFloat(getComputedStyle(el).getPropertyValue("--hour-px")));
  await page.$eval(".cal-scroll", (el, top) => (el.scrollTop = top), Math.max(0, (minute / 60) * hourPx - 200));
  const box = (await page.locator(`[data-day="${date}"]`).boundingBox())!;
  return { x: box.x + box.width / 2, y: box.y + (minute / 60) * hourPx };
}

async function drag(page: Page, from: { x: number; y: number }, to: { x: number; y: number }): Promise<void> {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x, from.y + 8, { steps: 2 });
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.mouse.up();
}

const toast = (page: Page, text: string | RegExp) => page.locator(".ui-toast, [role=status], [role=alert]").filter({ hasText: text }).first();

describe("the calendar page", () => {
  it("shows Google events in their calendar's colour and a mirrored event only once; screenshots", async () => {
    const id = await account();
    await records(id, [
      { t: "task", id: "t-mirror", fields: { title: "Write the report", due: TODAY, order: "a0", priority: 4, done: false } },
      { t: "block", id: "b-mirror", fields: { task_id: "t-mirror", date: TODAY, time: "14:00", duration: 60, tz: "Europe/Berlin" } },
    ]);
    await control("calendar/events", {
      account: id,
      events: [
        event("g1", "Planning", "10:00", "11:30"),
        event("g2", "1:1", "10:30", "11:00"),
        event("g3", "Write the report", "14:00", "15:00", { own: { type: "task", id: "t-mirror" } }),
        { id: "g4", calendar_id: RO, summary: "Offsite", all_day: true, start: "2025-06-12", end: "2025-06-14" },
      ],
    });
    for (const dark of [false, true]) {
      const { context, page, errors } = await open(id, { dark });
      await item(page, "Planning").waitFor();
      await item(page, "Write the report").waitFor();
      // A fresh device can draw the Google event before the first pull brings the block that it mirrors.
      await expect.poll(() => item(page, "Write the report").getAttribute("data-item")).toBe("block:b-mirror");
      expect(await item(page, "Write the report").count()).toBe(1);
      const bg = await item(page, "Planning").evaluate((el) => getComputedStyle(el).getPropertyValue("--item-bg").trim());
      expect(bg).toBe(tintFor("#039be5", colorsFor(APPEARANCE_DEFAULTS, dark)).background);
      await page.$eval(".cal-scroll", (el) => (el.scrollTop = 7.5 * 48));
      await page.screenshot({ path: join(SHOTS, `week-${dark ? "dark" : "light"}.png`) });
      expect(errors).toEqual([]);
      await context.close();
    }
  });

  it("makes a new event by dragging across empty time and typing its title", async () => {
    const id = await account();
    const { context, page, errors } = await open(id);
    await drag(page, await spot(page, TODAY, 14 * 60 + 5), await spot(page, TODAY, 15 * 60));
    const input = page.getByPlaceholder("New event");
    await input.waitFor();
    await input.fill("Dentist");
    await input.press("Enter");
    await item(page, "Dentist").waitFor();
    expect(await item(page, "Dentist").getAttribute("data-item")).toMatch(/^event:/);
    expect(await item(page, "Dentist").innerText()).toContain("2:00 PM – 3:00 PM");
    expect(errors).toEqual([]);
    await context.close();
  });

  it("moves a Google event with undo, and snaps a refused move back with the reason", async () => {
    const id = await account();
    await control("calendar/events", { account: id, events: [event("g1", "Standup", "10:00", "10:30"), { ...event("g2", "Board meeting", "13:00", "14:00"), calendar_id: RO }] });
    // The second calendar leaves the list, so this device no longer knows it is read-only; the service still says so.
    await control("calendar/calendars", { account: id, calendars: [{ id: WORK, summary: "Work", primary: true, color: "#039be5" }] });
    const { context, page, errors } = await open(id);
    const standup = item(page, "Standup");
    await standup.waitFor();
    const target = await spot(page, TODAY, 11 * 60 + 10);
    const grab = (await standup.boundingBox())!;
    await drag(page, { x: grab.x + grab.width / 2, y: grab.y + 6 }, { x: target.x, y: target.y });
    await toast(page, "Moved to today 11:00 AM").waitFor();
    await page.waitForFunction(() => document.querySelector('[data-item="google:work@group.calendar.google.com/g1"]')?.textContent?.includes("11:00 AM"));
    expect((await control<{ events: { id: string; start: string }[] }>(`calendar?account=${id}`)).events.find((e) => e.id === "g1")!.start).toMatch(/T11:00:00\+02:00$/);
    await page.getByRole("button", { name: "Undo" }).click();
    await expect.poll(async () => (await control<{ events: { id: string; start: string }[] }>(`calendar?account=${id}`)).events.find((e) => e.id === "g1")!.start).toMatch(/T10:00:00\+02:00$/);

    const board = item(page, "Board meeting");
    const down = await spot(page, TODAY, 15 * 60);
    const start = (await board.boundingBox())!;
    await drag(page, { x: start.x + start.width / 2, y: start.y + 6 }, down);
    await toast(page, "Couldn’t move “Board meeting”: the calendar is read-only.").waitFor();
    await page.waitForFunction(() => document.querySelector('[data-item="google:holidays#team@group.v.calendar.google.com/g2"]')?.textContent?.includes("1:00 PM"));
    expect(errors).toEqual([]);
    await context.close();
  });

  it("resizes an event by its bottom edge, where the resize cursor shows, and by Shift+ArrowDown", async () => {
    const id = await account();
    await control("calendar/events", { account: id, events: [event("r1", "Review", "10:00", "11:00"), { ...event("r2", "Holiday party", "10:00", "11:00"), calendar_id: RO }] });
    const { context, page, errors } = await open(id);
    const review = item(page, "Review");
    await review.waitFor();
    const cursor = (title: string) => item(page, title).evaluate((el) => getComputedStyle(el).cursor);
    const target = await spot(page, TODAY, 11 * 60 + 30);
    const box = (await review.boundingBox())!;
    // The cursor tells the zone: the resize cursor at the bottom edge only, and none on a read-only event.
    for (const [dy, expected] of [[box.height / 2, "grab"], [box.height - 2, "ns-resize"], [box.height / 2, "grab"]] as const) {
      await page.mouse.move(box.x + box.width / 2, box.y + dy);
      await expect.poll(() => cursor("Review")).toBe(expected);
    }
    const party = (await item(page, "Holiday party").boundingBox())!;
    await page.mouse.move(party.x + party.width / 2, party.y + party.height - 2);
    expect(await cursor("Holiday party")).toBe("pointer");

    await drag(page, { x: box.x + box.width / 2, y: box.y + box.height - 2 }, target);
    await page.waitForFunction(() => document.querySelector('[data-item="google:work@group.calendar.google.com/r1"]')?.textContent?.includes("10:00 AM – 11:30 AM"));
    const end = async () => (await control<{ events: { id: string; end: string }[] }>(`calendar?account=${id}`)).events.find((e) => e.id === "r1")!.end;
    await expect.poll(end).toMatch(/T11:30:00\+02:00$/);

    await review.focus();
    await page.keyboard.press("Shift+ArrowDown");
    await page.waitForFunction(() => document.querySelector('[data-item="google:work@group.calendar.google.com/r1"]')?.textContent?.includes("10:00 AM – 11:45 AM"));
    await expect.poll(end).toMatch(/T11:45:00\+02:00$/);
    expect(errors).toEqual([]);
    await context.close();
  });

  it("shows an event added at the service without a reload, and the offline copy when the service is gone", async () => {
    const id = await account();
    const { context, page, errors } = await open(id);
    await control("calendar/events", { account: id, events: [event("late", "Surprise", "16:00", "17:00")] });
    await item(page, "Surprise").waitFor();
    await context.setOffline(true);
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
    await page.getByText(/^Offline · Google events as of /).waitFor();
    expect(await item(page, "Surprise").count()).toBe(1);
    expect(errors.filter((e) => !/ERR_INTERNET_DISCONNECTED|WebSocket/.test(e))).toEqual([]);
    await context.close();
  });

  it("books a block when a panel task is dropped at 10:00", async () => {
    const id = await account();
    await records(id, [{ t: "task", id: "t-drop", fields: { title: "Tidy the garage", due: TODAY, order: "a1", priority: 2, done: false } }]);
    const { context, page, errors } = await open(id);
    const task = page.locator('[data-panel-task="t-drop"]');
    await task.waitFor();
    const from = (await task.boundingBox())!;
    const to = await spot(page, TODAY, 10 * 60 + 7);
    await drag(page, { x: from.x + 20, y: from.y + from.height / 2 }, to);
    await toast(page, "Block added · today 10:00 AM").waitFor();
    await item(page, "Tidy the garage").waitFor();
    expect(await item(page, "Tidy the garage").getAttribute("data-item")).toMatch(/^block:/);
    expect(errors).toEqual([]);
    await context.close();
  });

  it("draws boxes too narrow for any text without it, named as before, and wider ones with theirs", async () => {
    const id = await account();
    // Ten events overlapping at 10:00 share the day's width ten ways; one at 15:00 has it all.
    const crowd = Array.from({ length: 10 }, (_, i) => event(`c${i}`, `Meet ${i}`, `10:${String(i * 5).padStart(2, "0")}`, `11:${String(i * 5).padStart(2, "0")}`));
    await control("calendar/events", { account: id, events: [...crowd, event("alone", "Alone", "15:00", "16:00")] });
    const { context, page, errors } = await open(id);
    await item(page, "Alone").waitFor();
    await page.waitForFunction((day) => document.querySelectorAll(`[data-day="${day}"] .cal-item`).length === 11, TODAY);
    // Whether a box has text must agree with the room its style leaves for it.
    const boxes = await page.$$eval(`[data-day="${TODAY}"] .cal-item`, (els) =>
      els.map((el) => {
        const s = getComputedStyle(el);
        const room = el.getBoundingClientRect().width - parseFloat(s.borderLeftWidth) - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight);
        return { key: el.getAttribute("data-item")!, text: el.childNodes.length > 0, room };
      }),
    );
    const bare = boxes.filter((b) => !b.text);
    expect(bare.length).toBeGreaterThan(0);
    for (const b of boxes) expect({ key: b.key, text: b.text }).toEqual({ key: b.key, text: b.room >= 1 });
    expect(await item(page, "Alone").innerText()).toContain("3:00 PM – 4:00 PM");
    // A box's place: a pixel below its start and above its end, 2 px in from each side of its share of the day.
    const placed = await page.$eval(`[data-day="${TODAY}"]`, (day) => {
      const hour = parseFloat(getComputedStyle(document.querySelector(".cal-scroll")!).getPropertyValue("--hour-px"));
      const inner = day.getBoundingClientRect();
      const x = inner.left + day.clientLeft;
      const rect = (key: string) => day.querySelector(`[data-item$="/${key}"]`)!.getBoundingClientRect();
      const alone = rect("alone");
      const first = rect("c0");
      return {
        alone: [alone.left - x, alone.right - (x + day.clientWidth), alone.top - inner.top, alone.height].map((v) => Math.round(v * 10) / 10),
        expected: [2, -2, 15 * hour + 1, hour - 2],
        first: [first.left - x, first.top - inner.top],
        firstExpected: [2, 10 * hour + 1],
        lefts: [...day.querySelectorAll(".cal-item")].map((el) => el.getBoundingClientRect().left - x),
        width: day.clientWidth,
      };
    });
    expect(placed.alone).toEqual(placed.expected);
    expect(placed.first.map((v) => Math.round(v * 10) / 10)).toEqual(placed.firstExpected);
    // The ten overlapping ones each start at their own tenth of the day; the lone one at the left.
    const tenths = placed.lefts.map((l) => Math.round(((l - 2) / placed.width) * 10 * 100) / 100);
    expect(tenths.sort((a, b) => a - b)).toEqual([0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
    for (let i = 0; i < 10; i++) expect(await page.getByRole("button", { name: new RegExp(`^Meet ${i}, event, `) }).count()).toBe(1);
    expect(errors).toEqual([]);
    await context.close();
  });

  it("names each box as before on a revisited week, and the new time of an item moved meanwhile", async () => {
    const id = await account();
    await records(id, [
      { t: "task", id: "t-trip", fields: { title: "Plan the trip", due: TODAY, order: "a3", priority: 3, done: false } },
      { t: "block", id: "b-trip", fields: { task_id: "t-trip", date: TODAY, time: "10:00", duration: 45, tz: "Europe/Berlin" } },
    ]);
    await control("calendar/events", { account: id, events: [event("g-standup", "Standup", "09:00", "09:30")] });
    const { context, page, errors } = await open(id);
    const names = {
      trip: "Plan the trip, block of a task, Wed, Jun 11, 10:00 AM to 10:45 AM",
      standup: "Standup, event, Wed, Jun 11, 9:00 AM to 9:30 AM",
    };
    const boxes = () => page.$$eval(`[data-day="${TODAY}"] .cal-item`, (els) => els.map((el) => [el.getAttribute("aria-label"), el.textContent, el.getAttribute("style")]).sort());
    for (const name of Object.values(names)) await expect.poll(() => page.getByRole("button", { name, exact: true }).count()).toBe(1);
    const before = await boxes();
    await page.getByRole("button", { name: "Next week" }).click();
    await page.locator(`[data-day="2025-06-15"]`).waitFor();
    await page.getByRole("button", { name: "Previous week" }).click();
    await page.locator(`[data-day="${TODAY}"] .cal-item`).first().waitFor();
    for (const name of Object.values(names)) expect(await page.getByRole("button", { name, exact: true }).count()).toBe(1);
    expect(await boxes()).toEqual(before);
    // Moved on another device while the next week was shown.
    await page.getByRole("button", { name: "Next week" }).click();
    await page.locator(`[data-day="2025-06-15"]`).waitFor();
    await records(id, [{ t: "block", id: "b-trip", fields: { task_id: "t-trip", date: TODAY, time: "11:00", duration: 45, tz: "Europe/Berlin" } }]);
    await page.getByRole("button", { name: "Previous week" }).click();
    const moved = page.getByRole("button", { name: "Plan the trip, block of a task, Wed, Jun 11, 11:00 AM to 11:45 AM", exact: true });
    await moved.waitFor();
    await expect.poll(() => moved.textContent()).toContain("11:00 AM – 11:45 AM");
    expect(await page.getByRole("button", { name: names.trip, exact: true }).count()).toBe(0);
    expect(await page.getByRole("button", { name: names.standup, exact: true }).count()).toBe(1);
    expect(errors).toEqual([]);
    await context.close();
  });

  it("draws every item of another week, those scrolled out of view as well", async () => {
    const id = await account();
    const next = "2025-06-17";
    await records(id, [
      { t: "task", id: "t-week", fields: { title: "Rehearse the talk", due: next, order: "a2", priority: 3, done: false } },
      ...(
        [
          ["b-early", "00:30"],
          ["b-noon", "12:00"],
          ["b-late", "22:30"],
        ] as const
      ).map(([bid, time]) => ({ t: "block", id: bid, fields: { task_id: "t-week", date: next, time, duration: 45, tz: "Europe/Berlin" } })),
    ]);
    const { context, page, errors } = await open(id);
    // The grid opens scrolled to the morning: midnight and the late evening lie out of view.
    await page.getByRole("button", { name: "Next week" }).click();
    for (const bid of ["b-early", "b-noon", "b-late"]) await page.locator(`[data-day="${next}"] [data-item="block:${bid}"]`).waitFor({ state: "attached" });
    expect(await page.locator(`[data-day="${next}"] .cal-item`).count()).toBe(3);
    expect(errors).toEqual([]);
    await context.close();
  });

  it("shows exactly each week's boxes going back and forth, with changes made while a week was away", async () => {
    const id = await account();
    const block = (bid: string, title: string, date: string, time: string) => [
      { t: "task", id: `t-${bid}`, fields: { title, due: date, order: `a${bid}`, priority: 3, done: false } },
      { t: "block", id: `b-${bid}`, fields: { task_id: `t-${bid}`, date, time, duration: 45, tz: "Europe/Berlin" } },
    ];
    await records(id, [
      ...block("this", "Write the report", TODAY, "10:00"),
      ...block("next", "Call the bank", "2025-06-17", "11:00"),
      ...block("gone", "Water the plants", "2025-06-18", "09:00"),
      ...block("after", "Book the train", "2025-06-24", "12:00"),
    ]);
    await control("calendar/events", { account: id, events: [event("g-standup", "Standup", "09:00", "09:30")] });
    const { context, page, errors } = await open(id);
    const names = {
      report: "Write the report, block of a task, Wed, Jun 11, 10:00 AM to 10:45 AM",
      standup: "Standup, event, Wed, Jun 11, 9:00 AM to 9:30 AM",
      bank: "Call the bank, block of a task, Tue, Jun 17, 11:00 AM to 11:45 AM",
      plants: "Water the plants, block of a task, Wed, Jun 18, 9:00 AM to 9:45 AM",
      train: "Book the train, block of a task, Tue, Jun 24, 12:00 PM to 12:45 PM",
      bankMoved: "Call the bank, block of a task, Thu, Jun 19, 2:00 PM to 2:45 PM",
      kettle: "Fix the kettle, block of a task, Mon, Jun 16, 8:00 AM to 8:45 AM",
    };
    const weeks: Record<string, { first: string; names: string[] }> = {
      this: { first: "2025-06-08", names: [names.report, names.standup] },
      next: { first: "2025-06-15", names: [names.bank, names.plants] },
      after: { first: "2025-06-22", names: [names.train] },
    };
    const all = Object.values(names);
    /** The week on the grid: its days, its boxes by name (each once), and no other week's. */
    const expectWeek = async (week: { first: string; names: string[] }) => {
      const first = page.locator(`[data-day="${week.first}"]`);
      await first.waitFor();
      for (const name of week.names) await expect.poll(() => page.getByRole("button", { name, exact: true }).count(), { message: name }).toBe(1);
      for (const name of all.filter((n) => !week.names.includes(n))) expect(await page.getByRole("button", { name, exact: true }).count(), name).toBe(0);
      const shown = await page.$$eval("[data-day]", (days) => days.map((d) => d.getAttribute("data-day")));
      expect(shown).toEqual(Array.from({ length: 7 }, (_, i) => new Date(Date.UTC(2025, 5, Number(week.first.slice(8)) + i)).toISOString().slice(0, 10)));
      const boxes = await page.$$eval(".cal-item", (els) => els.filter((el) => el.checkVisibility()).map((el) => el.getAttribute("aria-label")).sort());
      expect(boxes).toEqual([...week.names].sort());
      // The pointer finds the shown boxes, not those of a week kept out of sight.
      for (const name of week.names) {
        const box = page.getByRole("button", { name, exact: true });
        await box.scrollIntoViewIfNeeded();
        const r = (await box.boundingBox())!;
        const hit = await page.evaluate(([x, y]) => document.elementFromPoint(x!, y!)?.closest(".cal-item")?.getAttribute("aria-label") ?? null, [r.x + r.width / 2, r.y + 4]);
        expect(hit, name).toBe(name);
      }
    };
    const go = async (label: "Next week" | "Previous week") => page.getByRole("button", { name: label }).click();

    await expectWeek(weeks.this!);
    for (const [label, week] of [
      ["Next week", "next"],
      ["Previous week", "this"],
      ["Next week", "next"],
      ["Next week", "after"],
      ["Previous week", "next"],
      ["Previous week", "this"],
    ] as const) {
      await go(label);
      await expectWeek(weeks[week]!);
    }

    // A focused box whose week goes out of sight keeps no focus: keys pressed then move nothing.
    await page.getByRole("button", { name: names.report, exact: true }).focus();
    await page.evaluate(() => (document.querySelector('button[aria-label="Next week"]') as HTMLButtonElement).click());
    await expectWeek(weeks.next!);
    expect(await page.evaluate(() => document.activeElement === document.body || document.activeElement!.checkVisibility())).toBe(true);
    await page.keyboard.press("ArrowDown");

    // Changed on another device while the next week was away: moved, deleted and added.
    await go("Previous week");
    await expectWeek(weeks.this!);
    await records(id, [
      { t: "block", id: "b-next", fields: { task_id: "t-next", date: "2025-06-19", time: "14:00", duration: 45, tz: "Europe/Berlin" } },
      { t: "block", id: "b-gone", fields: { task_id: "t-gone", date: "2025-06-18", time: "09:00", duration: 45, tz: "Europe/Berlin", deleted_at: Date.now() } },
      ...block("kettle", "Fix the kettle", "2025-06-16", "08:00"),
    ]);
    await expect.poll(() => page.getByRole("button", { name: names.kettle, exact: true }).count()).toBe(0);
    await go("Next week");
    await expectWeek({ first: "2025-06-15", names: [names.bankMoved, names.kettle] });
    const moved = page.getByRole("button", { name: names.bankMoved, exact: true });
    expect(await moved.textContent()).toContain("2:00 PM – 2:45 PM");
    expect(await moved.evaluate((el) => el.closest("[data-day]")?.getAttribute("data-day"))).toBe("2025-06-19");
    await go("Previous week");
    await expectWeek(weeks.this!);
    expect(errors).toEqual([]);
    await context.close();
  });
});
