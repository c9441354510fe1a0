// The task sheet's own keys, its Time section with a running timer, the
// project's notes-folder picker making a folder, and the shared reminder
// picker with Custom… in the calendar's event editor, in Chromium against
// the stand-in.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { accountsPastSetup, signIn } from "./signIn";
import { fixedContext, openAt, type SeedRecord, taskRecord, pushAndReload } from "./taskClock";
import { patient } from "../src/test/patience";

const SHOTS = resolve(import.meta.dirname, "../test-results/task-finish-shots");

const fixture = useAppService();

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const newAccount = accountsPastSetup(fixture, "finish");

const open = (ctx: BrowserContext, path: string) => openAt(ctx, fixture.server.origin, path);

const task = (id: string, fields: Record<string, unknown>): SeedRecord => taskRecord(id, { parent_id: null, ...fields });

const seed = pushAndReload;

const row = (page: Page, title: string) => page.locator("main [data-task-row]", { hasText: title });
const sheet = (page: Page) => page.getByRole("dialog", { name: "Task" });
const toast = (page: Page, title: string) => page.locator(".ui-toast", { hasText: title });
const TIMER = "Focus timer — doesn’t add to time spent";

describe("the task sheet", () => {
  it("runs a timer in the Time section, completes and reopens with Mod+Enter from its fields and opens the page with Mod+Shift+F", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount());
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await seed(page, [task("t1", { title: "Water the plants" }), task("t2", { title: "Feed the cat" })]);
      await row(page, "Water the plants").click();
      const time = sheet(page).getByRole("region", { name: "Time" });
      await time.getByRole("button", { name: "Start timer" }).click();
      const headStop = time.locator(`button[title="${TIMER}"]`);
      await headStop.waitFor();
      const first = await headStop.innerText();
      await page.clock.runFor(3000);
      // The section redraws every second while the timer runs.
      await expect.poll(() => headStop.innerText()).not.toBe(first);
      await page.screenshot({ path: join(SHOTS, "time-section-timer.png") });
      await time.getByRole("button", { name: /^Stop / }).click();
      await toast(page, "Timer stopped").waitFor();
      await headStop.waitFor({ state: "detached" });
      await time.getByRole("button", { name: "Focus sessions · 1 · < 1 min" }).click();
      const sessions = time.getByRole("list", { name: "Focus sessions" });
      await sessions.getByText("Timer").waitFor();
      await sessions.getByText("< 1 min").waitFor();

      // Mod+Enter completes from inside the sheet's text fields too, while
      // Enter and Shift+Enter stay the fields' own.
      const title = sheet(page).getByRole("textbox", { name: "Task name" });
      await title.click();
      await title.press("End");
      await title.pressSequentially(" today");
      await title.press("Control+Enter");
      await toast(page, "Task completed").waitFor();
      await sheet(page).getByRole("checkbox", { name: "Mark as not done" }).waitFor();
      await expect.poll(() => title.evaluate((el) => el === document.activeElement)).toBe(true);
      await title.press("Enter");
      const description = sheet(page).getByPlaceholder("Add a description…");
      await description.click();
      await description.pressSequentially("Soak");
      await description.press("Shift+Enter");
      await description.pressSequentially("well");
      await expect.poll(() => description.inputValue()).toBe("Soak\nwell");
      await description.press("Control+Enter");
      await toast(page, "Task reopened").waitFor();
      await sheet(page).getByRole("checkbox", { name: "Complete", exact: true }).waitFor();

      await sheet(page).locator(".task-sheet__head").click();
      await page.keyboard.press("Control+Shift+F");
      await page.waitForURL(/\/task\/t1$/);
      // Enter saved the title typed before the completion.
      await expect.poll(() => page.getByRole("textbox", { name: "Task name" }).inputValue()).toBe("Water the plants today");
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});

describe("the project's notes folder", () => {
  it("lists the folder tree and makes the project's own folder on Save", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount());
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await seed(page, [
        { t: "project", id: "p1", fields: { name: "Garden", color: "#27649f", order: "a" } },
        { t: "folder", id: "f1", fields: { name: "Work", parent_id: null, order: "a" } },
        { t: "folder", id: "f2", fields: { name: "Clients", parent_id: "f1", order: "a" } },
      ]);
      await page.goto(`${fixture.server.origin}/project/p1`);
      await page.getByRole("heading", { name: "Garden" }).waitFor();
      await page.getByRole("button", { name: "Project options" }).click();
      await page.getByRole("menuitem", { name: /Notes folder…/ }).click();
      const dialog = page.getByRole("dialog", { name: "Notes folder of Garden" });
      const select = dialog.getByRole("combobox", { name: "Notes folder" });
      const options = await select.locator("option").allInnerTexts();
      // The setup's own Templates folder stands at the top level too, before
      // or after Work as its seeding happened to order it.
      const shown = options.map((o) => o.replace(/\u00a0/g, " ")).filter((o) => o !== "Templates");
      expect(shown).toEqual(["None (Settings → Notes default folder)", "Create folder “Garden”", "Work", "   Clients"]);
      await select.selectOption({ label: "Create folder “Garden”" });
      await dialog.getByRole("button", { name: "Save" }).click();
      await toast(page, "Notes folder changed").waitFor();
      await page.getByRole("button", { name: "Project options" }).click();
      await expect.poll(() => page.getByRole("menuitem", { name: /Notes folder…/ }).innerText()).toContain("Garden");
      await page.keyboard.press("Escape");
      // The folder is in the tree, and the project's picker no longer offers to make it.
      await page.getByRole("button", { name: "Project options" }).click();
      await page.getByRole("menuitem", { name: /Notes folder…/ }).click();
      const again = await page.getByRole("dialog", { name: "Notes folder of Garden" }).getByRole("combobox", { name: "Notes folder" }).locator("option").allInnerTexts();
      expect(again).not.toContain("Create folder “Garden”");
      expect(again).toContain("Garden");
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});

describe("the event editor's reminder", () => {
  const NOW = "2025-06-11T09:20:00+02:00";
  const TODAY = "2025-06-11";
  const WORK = "work@group.calendar.google.com";

  it("offers Custom…, edits the amount and adds a reminder", async () => {
    const id = await newAccount();
    await fixture.server.control("POST", "calendar/connect", { account: id, connected: true });
    await fixture.server.control("POST", "calendar/calendars", { account: id, calendars: [{ id: WORK, summary: "Work", primary: true, color: "#039be5" }] });
    const context = await fixture.browser.newContext({ viewport: { width: 1400, height: 900 }, timezoneId: "Europe/Berlin", locale: "en-US" });
    try {
      await signIn(context, fixture.server, id);
      const page = await context.newPage();
      const errors: string[] = [];
      page.on("pageerror", (e) => errors.push(e.message));
      await page.clock.setFixedTime(new Date(NOW));
      await page.goto(`${fixture.server.origin}/calendar`);
      await page.waitForSelector(".cal-scroll", { timeout: patient(60_000) });
      await page.waitForFunction(() => !document.querySelector(".cal-skeleton"), undefined, { timeout: patient(60_000) });

      // A new event by dragging across 14:00–15:00.
      const hourPx = await page.$eval(".cal-scroll", (el) => parseFloat(getComputedStyle(el).getPropertyValue("--hour-px")));
      await page.$eval(".cal-scroll", (el, top) => (el.scrollTop = top), 13 * hourPx);
      const box = (await page.locator(`[data-day="${TODAY}"]`).boundingBox())!;
      const at = (minute: number) => ({ x: box.x + box.width / 2, y: box.y + (minute / 60) * hourPx });
      const from = at(14 * 60 + 5);
      const to = at(15 * 60);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(from.x, from.y + 8, { steps: 2 });
      await page.mouse.move(to.x, to.y, { steps: 8 });
      await page.mouse.up();
      const input = page.getByPlaceholder("New event");
      await input.fill("Dentist");
      await input.press("Enter");
      const item = page.locator(".cal-item").filter({ hasText: "Dentist" });
      await item.waitFor();
      await item.click();

      const reminder = page.getByRole("combobox", { name: "Reminder" });
      await reminder.waitFor();
      const labels = await reminder.locator("option").allInnerTexts();
      expect(labels).toContain("Custom…");
      await reminder.selectOption("custom");
      const list = page.getByRole("list", { name: "Reminders" });
      const amount = list.getByRole("spinbutton", { name: "Amount" });
      await expect.poll(() => amount.inputValue()).toBe("30");
      await amount.fill("45");
      await amount.press("Enter");
      await expect.poll(() => reminder.locator("option:checked").innerText()).toBe("45 min before");
      await list.getByRole("button", { name: "Add reminder" }).click();
      await expect.poll(() => reminder.locator("option:checked").innerText()).toBe("10 min before, 45 min before");
      await list.getByRole("combobox", { name: "Method" }).first().selectOption("email");
      await expect.poll(() => reminder.locator("option:checked").innerText()).toBe("10 min before (email), 45 min before");
      await page.screenshot({ path: join(SHOTS, "event-reminders.png") });
      await list.getByRole("button", { name: "Remove reminder" }).first().click();
      await expect.poll(() => list.getByRole("spinbutton", { name: "Amount" }).count()).toBe(1);
      expect(errors).toEqual([]);
    } finally {
      await context.close();
    }
  });
});
