// Sprint-aware work on the real pages against the stand-in, on a fixed clock
// (Wednesday 11 June 2025, Sprint 1 running): a ticket added in a cell takes
// the sprint picked in the sprint bar, one added in a sprint lane takes the
// lane's sprint, a timeline bar dragged into another sprint's group moves
// there, the calendar's task panel filters by the active sprint, and board
// cards stay readable in dark mode.
import { existsSync, mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Locator, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { startService } from "../src/test/standIn";
import { WEB_DIST } from "./chromium";
import { useBrowserWith } from "./fixture";
import { pastSetup } from "./signIn";
import { fixedContext, openAt, pushRecords, type SeedRecord } from "./taskClock";
import { patient } from "../src/test/patience";

const SHOTS = resolve(import.meta.dirname, "../test-results/board-sprint-shots");

const fixture = useBrowserWith(async () => {
  if (!existsSync(join(WEB_DIST, "index.html"))) throw new Error(`${WEB_DIST} is missing: run "npm run build:web" first`);
  return startService({ web: WEB_DIST });
});

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const task = (id: string, title: string, fields: Record<string, unknown> = {}): SeedRecord => ({
  t: "task",
  id,
  fields: { title, description: "", project_id: "p1", priority: 4, done: false, order: `a${id}`, ...fields },
});
const sprint = (id: string, name: string, start: string, end: string): SeedRecord => ({ t: "sprint", id, fields: { board_id: "all", name, start, end, goal: "" } });

const SEED: SeedRecord[] = [
  { t: "project", id: "p1", fields: { name: "Garden", color: "#27649f", order: "a" } },
  { t: "setting", id: "boards", fields: { sprint_auto_create: false } },
  sprint("sprint-all-2025-06-09", "Sprint 1", "2025-06-09", "2025-06-22"),
  sprint("sprint-all-2025-06-23", "Sprint 2", "2025-06-23", "2025-07-06"),
  task("t1", "Water plants", { sprint_id: "sprint-all-2025-06-09", start: "2025-06-10", due: "2025-06-13" }),
  task("t2", "Mow lawn"),
  task("t3", "Plant bulbs", { sprint_id: "sprint-all-2025-06-23" }),
];

async function newAccount(name: string): Promise<string> {
  const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email: `${name}-${process.pid}@test.localhost` });
  await pastSetup(fixture.server, id);
  return id;
}

async function addTicket(cell: Locator, text: string): Promise<void> {
  await cell.getByRole("button", { name: "Add ticket" }).click();
  const field = cell.getByRole("textbox", { name: "New ticket" });
  await field.fill(text);
  await field.press("Enter");
}

async function dragBy(page: Page, from: Locator, to: Locator): Promise<void> {
  const a = (await from.boundingBox())!;
  const b = (await to.boundingBox())!;
  await page.mouse.move(a.x + a.width / 2, a.y + a.height / 2);
  await page.mouse.down();
  await page.mouse.move(a.x + a.width / 2, a.y + a.height / 2 + 4);
  await page.mouse.move(a.x + a.width / 2, b.y + b.height / 2, { steps: 10 });
  await page.mouse.up();
}

describe("sprints across the board, its timeline and the calendar", () => {
  it("adds tickets in the picked sprint and a sprint lane, drags a bar into another sprint, filters the calendar panel", async () => {
    const account = await newAccount("board-sprints");
    const ctx = await fixedContext(fixture.browser, fixture.server, account, { width: 1400, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/inbox");
      await pushRecords(page, SEED);
      await page.goto(fixture.server.origin + "/board/p1");
      await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: patient(60_000) });
      const card = (title: string) => page.locator(".board-card:not(.board-card--floating)", { hasText: title });
      const cell = (label: string) => page.locator(`.board-cell[aria-label="${label}"]`);
      await card("Water plants").waitFor();

      // The sprint bar's pick: a ticket added in a cell lands in Sprint 2.
      const bar = page.getByRole("group", { name: "Sprint" });
      await bar.getByRole("button", { name: /^Sprint 2/ }).click();
      await expect.poll(() => card("Mow lawn").count()).toBe(0);
      await addTicket(cell("To do"), "Buy compost");
      await card("Buy compost").waitFor();
      await bar.getByRole("button", { name: "All", exact: true }).click();
      await card("Buy compost").locator(".board-card__badge--sprint", { hasText: "Sprint 2" }).waitFor();

      // A sprint lane: the ticket takes the lane's sprint.
      await page.getByRole("button", { name: "Board view options" }).click();
      await page.getByRole("menuitemcheckbox", { name: "Sprint" }).first().click();
      await page.keyboard.press("Escape");
      await cell("Sprint 1, To do").waitFor();
      await addTicket(cell("Sprint 1, To do"), "Order seeds");
      await cell("Sprint 1, To do").locator(".board-card", { hasText: "Order seeds" }).waitFor();
      await cell("Sprint 2, To do").locator(".board-card", { hasText: "Buy compost" }).waitFor();
      await page.screenshot({ path: join(SHOTS, "sprint-lanes.png") });

      // The timeline: Water plants' bar dragged into Sprint 2's group.
      await page.getByRole("button", { name: "New view" }).click();
      await page.getByRole("menuitem", { name: "Timeline view" }).click();
      const group = (name: string) => page.locator(`section[data-timeline-group]`, { has: page.locator(".board-timeline__group", { hasText: name }) });
      await group("Sprint 1").locator('[data-bar="t1"]').waitFor();
      await group("Sprint 2").getByText("Jun 23 – Jul 6").waitFor();
      await page.getByText("Drag a bar’s ends to change its dates, or the bar into another sprint.").waitFor();
      await dragBy(page, group("Sprint 1").locator('[data-bar="t1"] .board-timeline__title'), group("Sprint 2").locator(".board-timeline__row").first());
      await group("Sprint 2").locator('[data-bar="t1"]').waitFor();
      await page.locator(".ui-toast", { hasText: "Moved to Sprint 2" }).waitFor();
      await page.screenshot({ path: join(SHOTS, "timeline.png") });

      // The calendar's panel keeps the tasks of the running sprint.
      await page.goto(fixture.server.origin + "/calendar");
      await page.waitForSelector(".cal-scroll", { timeout: patient(60_000) });
      // A window this wide opens the panel.
      const panel = page.getByRole("complementary", { name: "Calendars and tasks" });
      // Undated tasks sit in the folded "No date" group: list them ungrouped.
      await panel.getByRole("button", { name: "Filter and sort tasks" }).click();
      await page.getByRole("combobox", { name: "Group by" }).selectOption("none");
      await panel.getByText("Mow lawn").waitFor();
      await page.getByRole("button", { name: "Active sprint", exact: true }).click();
      await page.keyboard.press("Escape");
      await panel.getByText("Active sprint (Sprint 1)").waitFor();
      await panel.getByText("Order seeds").waitFor();
      await expect.poll(() => panel.getByText("Mow lawn").count()).toBe(0);
      expect(await panel.getByText("Water plants").count()).toBe(0);
      await page.screenshot({ path: join(SHOTS, "calendar-panel.png") });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  }, 180_000);

  it("keeps board cards readable in dark mode", async () => {
    const account = await newAccount("board-dark");
    const ctx = await fixedContext(fixture.browser, fixture.server, account, { width: 1400, height: 900, dark: true });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/inbox");
      await pushRecords(page, SEED);
      await page.goto(fixture.server.origin + "/board/p1");
      await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: patient(60_000) });
      const card = page.locator(".board-card:not(.board-card--floating)", { hasText: "Mow lawn" });
      await card.waitFor();
      await page.screenshot({ path: join(SHOTS, "board-dark.png") });
      const contrast = await card.evaluate((el) => {
        const rgb = (text: string) => (text.match(/[\d.]+/g) ?? []).slice(0, 3).map(Number);
        const lum = ([r, g, b]: number[]) => {
          const c = [r!, g!, b!].map((v) => {
            const s = v / 255;
            return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
          });
          return 0.2126 * c[0]! + 0.7152 * c[1]! + 0.0722 * c[2]!;
        };
        const title = el.querySelector(".board-card__title")!;
        const bg = lum(rgb(getComputedStyle(el).backgroundColor));
        const fg = lum(rgb(getComputedStyle(title).color));
        return (Math.max(bg, fg) + 0.05) / (Math.min(bg, fg) + 0.05);
      });
      expect(contrast).toBeGreaterThanOrEqual(4.5);
      // A board takes the page's width: the Done column is in view.
      const done = await page.locator(".board-column", { hasText: "Done" }).first().boundingBox();
      expect(done!.x + done!.width).toBeLessThanOrEqual(1400);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
