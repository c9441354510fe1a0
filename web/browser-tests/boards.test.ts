// Boards in Chromium against the stand-in, on a fixed clock: a new
// project's columns, dragging into Done completes (and Undo), a lane drop
// sets the priority, the filter box with its chips and typo fix, views made,
// renamed and deleted, the table's sort cycle, "[" and "]", and a new column
// seen from a second browser, with a ticket added in it.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { BrowserContext, Locator, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { fixedContext, openAt, pushRecords, type SeedRecord, taskRecord } from "./taskClock";
import { accountsPastSetup } from "./signIn";

const SHOTS = resolve(import.meta.dirname, "../test-results/board-shots");

const fixture = useAppService();

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const newAccount = accountsPastSetup(fixture, "boards");

const context = (account: string) => fixedContext(fixture.browser, fixture.server, account);
const open = (ctx: BrowserContext, path: string) => openAt(ctx, fixture.server.origin, path);

const task = (id: string, fields: Record<string, unknown>): SeedRecord => taskRecord(id, { project_id: "p1", ...fields });
const project = (id: string, name: string): SeedRecord => ({ t: "project", id, fields: { name, color: "#27649f", order: `a${id}` } });

async function seed(page: Page, records: readonly SeedRecord[], path: string): Promise<void> {
  await pushRecords(page, records);
  await page.goto(fixture.server.origin + path);
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
  await page.waitForSelector("main h1");
}

const column = (page: Page, name: string) => page.locator(".board-grid__heads .board-column__name", { hasText: new RegExp(`^${name}$`) });
const cell = (page: Page, label: string) => page.locator(`ul.board-cell[aria-label="${label}"]`);
const card = (page: Page, title: string) => page.locator(".board-card:not(.board-card--floating)", { hasText: title });
const toast = (page: Page, title: string) => page.locator(".ui-toast", { hasText: title });

async function dragTo(page: Page, from: Locator, to: Locator): Promise<void> {
  const a = (await from.boundingBox())!;
  const b = (await to.boundingBox())!;
  await page.mouse.move(a.x + 30, a.y + a.height / 2);
  await page.mouse.down();
  await page.mouse.move(a.x + 33, a.y + a.height / 2 + 3);
  await page.mouse.move(a.x + 36, a.y + a.height / 2 + 6);
  await page.mouse.move(b.x + 30, b.y + 20, { steps: 10 });
  await page.mouse.up();
}

describe("boards", () => {
  it("show a new project's columns; a drag into Done completes, Undo reopens; the typo gets a fix", async () => {
    const account = await newAccount();
    const ctx = await context(account);
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await seed(page, [project("p1", "Garden"), task("t1", { title: "Water plants" }), task("t2", { title: "Mow lawn", priority: 1 })], "/board/p1");
      for (const name of ["To do", "In progress", "Done"]) await column(page, name).waitFor();
      await card(page, "Water plants").waitFor();
      await dragTo(page, card(page, "Water plants"), cell(page, "Done"));
      await toast(page, "Task completed").waitFor();
      await cell(page, "Done").locator(".board-card", { hasText: "Water plants" }).waitFor();
      await page.goto(fixture.server.origin + "/project/p1");
      await page.waitForSelector("main h1");
      await page.goto(fixture.server.origin + "/board/p1");
      await cell(page, "Done").locator(".board-card", { hasText: "Water plants" }).waitFor();
      await dragTo(page, card(page, "Mow lawn"), cell(page, "Done"));
      await toast(page, "Task completed").getByRole("button", { name: "Undo" }).click();
      await cell(page, "To do").locator(".board-card", { hasText: "Mow lawn" }).waitFor();

      const box = page.getByRole("searchbox", { name: "Filter tickets" });
      await box.click();
      await box.fill("is:open priority:1 ");
      await page.getByRole("button", { name: "Remove filter Hide completed" }).waitFor();
      await page.getByRole("button", { name: "Remove filter P1" }).waitFor();
      expect(await card(page, "Water plants").count()).toBe(0);
      await box.fill("prority:1 ");
      await page.getByText("“prority:” isn’t a filter, so it’s searched for as text.").waitFor();
      await page.getByRole("button", { name: "Use priority:1" }).click();
      await expect.poll(() => box.inputValue()).toBe("priority:1 ");
      await page.screenshot({ path: join(SHOTS, "board-filtered.png") });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("a priority lane drop sets P1; [ and ] move a card; views are made, renamed, deleted and restored", async () => {
    const account = await newAccount();
    const ctx = await context(account);
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await seed(page, [project("p1", "Garden"), task("t1", { title: "Prune roses", priority: 3 }), task("t2", { title: "Rake leaves", priority: 1 })], "/board/p1");
      await card(page, "Prune roses").waitFor();

      await page.getByRole("button", { name: "Board view options" }).click();
      await page.getByRole("menuitemcheckbox", { name: "Priority" }).first().click();
      await page.locator(".board-lane__title", { hasText: "Priority 3" }).waitFor();
      await dragTo(page, card(page, "Prune roses"), cell(page, "Priority 1, To do"));
      await cell(page, "Priority 1, To do").locator(".board-card", { hasText: "Prune roses" }).waitFor();
      await toast(page, "Priority set to P1").waitFor();

      await card(page, "Rake leaves").focus();
      await page.keyboard.press("]");
      await cell(page, "Priority 1, In progress").locator(".board-card", { hasText: "Rake leaves" }).waitFor();
      await page.keyboard.press("[");
      await cell(page, "Priority 1, To do").locator(".board-card", { hasText: "Rake leaves" }).first().waitFor();
      expect(await cell(page, "Priority 1, To do").locator(".board-card").allInnerTexts()).toEqual([expect.stringContaining("Rake leaves"), expect.stringContaining("Prune roses")]);

      await page.getByRole("button", { name: "New view" }).click();
      await page.getByRole("menuitem", { name: "Table view" }).click();
      const tab = page.getByRole("tab", { name: "Table" });
      await expect.poll(() => tab.getAttribute("aria-selected")).toBe("true");
      await page.getByRole("button", { name: "Priority" }).click();
      await expect.poll(() => page.locator(".board-table tbody tr td:first-child").allInnerTexts()).toEqual(["Rake leaves", "Prune roses"]);
      await page.getByRole("button", { name: "Priority" }).click();
      await page.getByRole("button", { name: "Priority" }).click();
      await expect.poll(() => page.locator(".board-table th[aria-sort=ascending], .board-table th[aria-sort=descending]").count()).toBe(0);

      await tab.dblclick();
      const rename = page.getByRole("textbox", { name: "View name" });
      await rename.fill("Everything");
      await rename.press("Enter");
      await page.getByRole("tab", { name: "Everything" }).waitFor();
      await page.getByRole("button", { name: "Everything view options" }).click();
      await page.getByRole("menuitem", { name: "Delete view" }).click();
      await toast(page, "View deleted").getByRole("button", { name: "Undo" }).click();
      await page.getByRole("tab", { name: "Everything" }).waitFor();
      await page.screenshot({ path: join(SHOTS, "board-views.png") });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("the filter popover, a WIP limit, a column dragged to a new place, and a grouped table", async () => {
    const account = await newAccount();
    const ctx = await context(account);
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await seed(
        page,
        [project("p1", "Garden"), task("t1", { title: "Weed beds", priority: 1 }), task("t2", { title: "Sow seeds", priority: 2 }), task("t3", { title: "Old job", done: true, done_at: Date.now() })],
        "/board/p1",
      );
      await card(page, "Weed beds").waitFor();
      await page.getByRole("button", { name: /Filter & sort/ }).click();
      const filters = page.getByRole("dialog", { name: "Filter and sort" });
      await filters.getByRole("button", { name: "Open", exact: true }).click();
      await filters.getByRole("button", { name: "P1" }).click();
      await page.getByRole("button", { name: "Remove filter Hide completed" }).waitFor();
      await page.getByRole("button", { name: "Remove filter P1" }).waitFor();
      await expect.poll(() => card(page, "Sow seeds").count()).toBe(0);
      await page.keyboard.press("Escape");
      await page.getByRole("button", { name: "Clear filters" }).click();
      await card(page, "Sow seeds").waitFor();

      await page.getByRole("button", { name: "To do column options" }).click();
      await page.getByRole("menuitem", { name: /WIP limit/ }).click();
      const limit = page.getByRole("spinbutton", { name: "WIP limit" });
      await limit.fill("1");
      await limit.press("Enter");
      const count = page.locator(".board-column__head--over .board-column__count");
      await expect.poll(() => count.getAttribute("title")).toBe("2 of a 1-ticket limit (over)");

      const names = () => page.locator(".board-grid__heads .board-column__name").allInnerTexts();
      await dragTo(page, column(page, "Done"), column(page, "To do"));
      await expect.poll(names).toEqual(["Done", "To do", "In progress"]);
      await column(page, "In progress").click();
      await page.getByRole("textbox", { name: "Column name" }).waitFor();
      await page.keyboard.press("Escape");

      await page.getByRole("button", { name: "New view" }).click();
      await page.getByRole("menuitem", { name: "Table view" }).click();
      await page.getByRole("button", { name: "Table view options" }).click();
      await page.getByRole("menuitemcheckbox", { name: "Priority" }).first().click();
      await expect.poll(() => page.locator(".board-table__group th").allInnerTexts()).toEqual([expect.stringMatching(/^Priority 1/), expect.stringMatching(/^Priority 2/), expect.stringMatching(/^No priority/)]);
      await page.screenshot({ path: join(SHOTS, "board-table-grouped.png") });
      await page.getByRole("button", { name: "Collapse this group" }).first().click();
      await expect.poll(() => page.locator(".board-table tbody tr", { hasText: "Weed beds" }).count()).toBe(0);
      await page.reload();
      await page.getByRole("button", { name: "Show this group" }).waitFor();
      expect(await page.locator(".board-table tbody tr", { hasText: "Sow seeds" }).count()).toBe(1);
      expect(await page.locator(".board-table tbody tr", { hasText: "Weed beds" }).count()).toBe(0);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("All boards offers a new project; an archived board has its banner; phones page through column tabs", async () => {
    const account = await newAccount();
    const ctx = await context(account);
    try {
      const { page, errors } = await open(ctx, "/board/all");
      await page.getByText("Boards come from projects").waitFor();
      await page.locator(".board-page__note").getByRole("button", { name: "New project" }).click();
      await page.getByRole("textbox", { name: "Project name" }).fill("Patio");
      await page.getByRole("button", { name: "Create project" }).click();
      await expect.poll(() => page.getByText("Boards come from projects").count()).toBe(0);

      await seed(page, [{ t: "project", id: "p2", fields: { name: "Old shed", color: "#27649f", order: "b", archived_at: Date.now() } }], "/board/p2");
      const banner = page.locator(".board-page__banner", { hasText: "Archived" });
      await banner.waitFor();
      await banner.getByRole("button", { name: "Unarchive" }).click();
      await expect.poll(() => banner.count()).toBe(0);

      await page.setViewportSize({ width: 390, height: 800 });
      const tabs = page.getByRole("navigation", { name: "Columns" });
      await tabs.waitFor();
      expect(await tabs.getByRole("button").count()).toBe(3);
      await tabs.getByRole("button", { name: /^Done/ }).click();
      await expect.poll(() => tabs.getByRole("button", { name: /^Done/ }).getAttribute("aria-current")).toBe("true");
      await page.screenshot({ path: join(SHOTS, "board-phone.png") });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("a timeline bar drag moves both dates by whole days, and Undo puts them back", async () => {
    const account = await newAccount();
    const ctx = await context(account);
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await seed(page, [project("p1", "Garden"), task("t1", { title: "Build shed", start: "2025-06-12", due: "2025-06-16" })], "/board/p1");
      await page.getByRole("button", { name: "Board view options" }).click();
      await page.getByRole("menuitemcheckbox", { name: "Timeline" }).click();
      const bar = page.locator("[data-bar]");
      await bar.waitFor();
      const before = (await bar.boundingBox())!;
      await page.mouse.move(before.x + before.width / 2, before.y + 10);
      await page.mouse.down();
      await page.mouse.move(before.x + before.width / 2 + 20, before.y + 10, { steps: 4 });
      await page.mouse.move(before.x + before.width / 2 + 49, before.y + 10, { steps: 4 });
      await page.mouse.up();
      await expect.poll(async () => (await bar.boundingBox())!.x).toBeCloseTo(before.x + 48, 0);
      await toast(page, "Moved to").getByRole("button", { name: "Undo" }).click();
      await expect.poll(async () => (await bar.boundingBox())!.x).toBeCloseTo(before.x, 0);
      await page.screenshot({ path: join(SHOTS, "board-timeline.png") });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("a phone's timeline keeps a narrow label column, fits a month, and titles only bars over 60 px", async () => {
    const account = await newAccount();
    const ctx = await fixedContext(fixture.browser, fixture.server, account, { width: 390, height: 800, touch: true });
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await seed(
        page,
        [
          project("p1", "Garden"),
          task("t1", { title: "Build shed", start: "2025-06-12", due: "2025-06-22" }),
          task("t2", { title: "Fix gate", start: "2025-06-13", due: "2025-06-14" }),
        ],
        "/board/p1",
      );
      await page.getByRole("button", { name: "Board view options" }).click();
      await page.getByRole("menuitemcheckbox", { name: "Timeline" }).click();
      const shed = page.locator('[data-bar="t1"]');
      const gate = page.locator('[data-bar="t2"]');
      await shed.waitFor();
      const scroller = page.locator(".board-timeline__scroll");
      const visible = await scroller.evaluate((el) => el.clientWidth);
      expect(visible).toBeLessThan(640);
      const label = page.locator(".board-timeline__label", { hasText: "Build shed" });
      expect((await label.boundingBox())!.width).toBeCloseTo(112, 0);
      // A month fits beside the labels: a day is (width − 112) ÷ 31.
      const day = Math.min(24, (visible - 112) / 31);
      expect((await shed.boundingBox())!.width).toBeCloseTo(11 * day, 0);
      expect((await gate.boundingBox())!.width).toBeCloseTo(2 * day, 0);
      // Eleven days are over 60 px and show the title; two days are not.
      await expect.poll(() => shed.locator(".board-timeline__title").textContent()).toBe("Build shed");
      expect(await gate.locator(".board-timeline__title").count()).toBe(0);
      await page.screenshot({ path: join(SHOTS, "board-timeline-phone.png") });

      // A wide screen has the 160 px labels and the zoom's own day width.
      await page.setViewportSize({ width: 1280, height: 800 });
      await expect.poll(async () => Math.round((await label.boundingBox())!.width)).toBe(160);
      await expect.poll(async () => Math.round((await gate.boundingBox())!.width)).toBe(2 * 24);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("a new column shows in a second browser", async () => {
    const account = await newAccount();
    const one = await context(account);
    const two = await context(account);
    try {
      const a = await open(one, "/inbox");
      await seed(a.page, [project("p1", "Garden")], "/board/p1");
      const b = await open(two, "/board/p1");
      await column(b.page, "Done").waitFor();
      await a.page.getByRole("button", { name: "Add column" }).click();
      await a.page.getByLabel("Column name").fill("Review");
      await a.page.getByLabel("Kind").selectOption("doing");
      await a.page.locator("form.board-add-column").getByRole("button", { name: "Add column" }).click();
      await column(a.page, "Review").waitFor();
      await expect.poll(async () => column(b.page, "Review").count()).toBe(1);
      await cell(a.page, "Review").getByRole("button", { name: "Add ticket" }).click();
      await cell(a.page, "Review").getByRole("textbox", { name: "New ticket" }).fill("Stain deck p1");
      await a.page.keyboard.press("Enter");
      await cell(a.page, "Review").locator(".board-card", { hasText: "Stain deck" }).waitFor();
      expect(a.errors).toEqual([]);
      expect(b.errors).toEqual([]);
    } finally {
      await one.close();
      await two.close();
    }
  });
});
