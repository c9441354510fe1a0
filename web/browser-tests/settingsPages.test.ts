// The Boards & sprints and Calendar settings pages in Chromium against the
// stand-in: a default column added there shapes a board made afterwards
// while an existing board keeps its columns, and a default reminder chosen
// there becomes the default a task's reminder offers.
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { fixedContext, openAt, pushRecords, type SeedRecord } from "./taskClock";
import { accountsPastSetup } from "./signIn";

const SHOTS = resolve(import.meta.dirname, "../test-results/settings-shots");

const fixture = useAppService();

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const newAccount = accountsPastSetup(fixture, "settings-pages");

const context = (account: string) => fixedContext(fixture.browser, fixture.server, account);
const open = (ctx: BrowserContext, path: string) => openAt(ctx, fixture.server.origin, path);
const row = (page: Page, id: string) => page.locator(`#settings-${id}`);
const columnNames = (page: Page) => page.locator(".board-grid__heads .board-column__name").allInnerTexts();

async function goto(page: Page, path: string): Promise<void> {
  await page.goto(fixture.server.origin + path);
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
}

describe("settings pages", () => {
  it("Boards & sprints: a new default column reaches boards made later, not the Inbox board", async () => {
    const ctx = await context(await newAccount());
    try {
      const { page, errors } = await open(ctx, "/settings?section=boards");
      expect(await page.locator(".settings-content__title").innerText()).toBe("Boards & sprints");
      await page.getByRole("button", { name: "More options" }).click();
      await page.getByRole("button", { name: "Add column" }).click();
      await row(page, "default-columns").getByText("Saved").waitFor();
      const name = page.getByRole("textbox", { name: "Column 4 name" });
      await name.fill("Review");
      await name.press("Enter");
      await page.getByRole("button", { name: "Add missing columns to 1 existing board" }).waitFor();
      await page.screenshot({ path: resolve(SHOTS, "boards.png"), fullPage: true });

      await pushRecords(page, [{ t: "project", id: "p1", fields: { name: "Garden", color: "#27649f", order: "a1" } } satisfies SeedRecord]);
      await goto(page, "/board/p1");
      await page.locator(".board-grid__heads .board-column__name", { hasText: /^Review$/ }).waitFor();
      expect(await columnNames(page)).toEqual(["To do", "In progress", "Done", "Review"]);
      await goto(page, "/board/inbox");
      await page.locator(".board-grid__heads .board-column__name", { hasText: /^Done$/ }).waitFor();
      expect(await columnNames(page)).toEqual(["To do", "In progress", "Done"]);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("Calendar: the default reminder chosen there is what a task's reminder offers as its default", async () => {
    // A task offers a reminder only while it reaches a calendar.
    const account = await newAccount();
    await fixture.server.control("POST", "calendar/connect", { account, connected: true });
    await fixture.server.control("POST", "calendar/calendars", { account, calendars: [{ id: "work@group.calendar.google.com", summary: "Work", primary: true, color: "#039be5" }] });
    const ctx = await context(account);
    try {
      const { page, errors } = await open(ctx, "/settings?section=calendar");
      expect(await page.locator(".settings-content__title").innerText()).toBe("Calendar");
      await page.getByRole("combobox", { name: "Default reminder" }).selectOption({ label: "10 min before" });
      await row(page, "default-reminder").getByText("Saved").waitFor();
      await page.getByRole("radio", { name: "Remove it" }).click();
      await row(page, "done-tasks").getByText("Saved").waitFor();
      await page.screenshot({ path: resolve(SHOTS, "calendar.png"), fullPage: true });

      const task: SeedRecord = { t: "task", id: "t1", fields: { title: "Call the plumber", due: "2025-06-12", due_time: "10:00", reminders: [], order: "a1", priority: 4, done: false } };
      await pushRecords(page, [task]);
      await goto(page, "/task/t1");
      const reminder = page.getByRole("combobox", { name: "Reminder" });
      await reminder.waitFor();
      expect(await reminder.locator("option").allInnerTexts()).toContain("Default (10 min)");
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
