// Board cards and wide boards in Chromium against the stand-in: columns
// scrolled out of view as edge buttons that reveal them and take drops, a
// card's subtask list with its completion buttons, and a long column drawn
// a page at a time as it scrolls.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Locator, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { fixedContext, openAt, pushRecords, type SeedRecord, taskRecord } from "./taskClock";
import { accountsPastSetup } from "./signIn";

const SHOTS = resolve(import.meta.dirname, "../test-results/board-shots");

const fixture = useAppService();

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const newAccount = accountsPastSetup(fixture, "board-cards");

const task = (id: string, fields: Record<string, unknown>): SeedRecord => taskRecord(id, { project_id: "p1", ...fields });
const project: SeedRecord = { t: "project", id: "p1", fields: { name: "Garden", color: "#27649f", order: "a" } };
const columnRecord = (id: string, name: string, kind: string, order: string): SeedRecord => ({ t: "column", id, fields: { board_id: "p1", name, kind, order } });

async function seed(page: Page, records: readonly SeedRecord[], path: string): Promise<void> {
  for (let i = 0; i < records.length; i += 90) await pushRecords(page, records.slice(i, i + 90));
  await page.goto(fixture.server.origin + path);
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
  await page.waitForSelector("main h1");
}

const card = (page: Page, title: string) => page.locator(".board-card:not(.board-card--floating)", { hasText: title });
const cell = (page: Page, label: string) => page.locator(`ul.board-cell[aria-label="${label}"]`);

async function dragTo(page: Page, from: Locator, to: Locator): Promise<void> {
  const a = (await from.boundingBox())!;
  const b = (await to.boundingBox())!;
  await page.mouse.move(a.x + 30, a.y + a.height / 2);
  await page.mouse.down();
  await page.mouse.move(a.x + 33, a.y + a.height / 2 + 3);
  await page.mouse.move(a.x + 36, a.y + a.height / 2 + 6);
  await page.mouse.move(b.x + b.width / 2, b.y + 40, { steps: 10 });
  await page.mouse.up();
}

describe("board cards", () => {
  it("columns out of view show as edge buttons that reveal them and take a dropped card", async () => {
    const account = await newAccount();
    const ctx = await fixedContext(fixture.browser, fixture.server, account, { width: 1000 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/inbox");
      const names = ["Ideas", "To do", "Waiting", "In progress", "Review", "Done"];
      const kinds = ["todo", "todo", "todo", "doing", "doing", "done"];
      await seed(page, [project, ...names.map((n, i) => columnRecord(`c${i}`, n, kinds[i]!, `a${i}`)), task("t1", { title: "Plant tulips", status: "c0" })], "/board/p1");
      await card(page, "Plant tulips").waitFor();
      const review = page.getByRole("button", { name: "Review: show this column" });
      await review.waitFor();
      await page.screenshot({ path: join(SHOTS, "board-edges.png") });

      await dragTo(page, card(page, "Plant tulips"), page.locator(".board-edge", { hasText: "Review" }));
      await page.getByRole("button", { name: "Done: show this column" }).click();
      await expect.poll(() => page.getByRole("button", { name: "Done: show this column" }).count()).toBe(0);
      await cell(page, "Review").locator(".board-card", { hasText: "Plant tulips" }).waitFor();
      await page.getByRole("button", { name: "Ideas: show this column" }).waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("a card's progress bar opens its subtasks, which complete from there", async () => {
    const account = await newAccount();
    const ctx = await fixedContext(fixture.browser, fixture.server, account);
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/inbox");
      await seed(
        page,
        [project, task("t1", { title: "Build shed" }), task("s1", { title: "Pour base", parent_id: "t1" }), task("s2", { title: "Raise walls", parent_id: "t1", done: true, done_at: Date.now() })],
        "/board/p1",
      );
      const shed = card(page, "Build shed");
      await shed.waitFor();
      await shed.getByRole("button", { name: /^1\/2/ }).click();
      const list = shed.getByRole("list", { name: "Subtasks" });
      await list.getByText("Raise walls").waitFor();
      await page.screenshot({ path: join(SHOTS, "board-subtasks.png") });
      await list.getByRole("button", { name: "Complete Pour base" }).click();
      await shed.getByRole("button", { name: /^2\/2/ }).waitFor();
      await list.getByRole("button", { name: "Reopen Pour base" }).waitFor();
      // The card stays where it was: the list is the card's own, not a drag or an open.
      expect(page.url()).toContain("/board/p1");
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("a long column draws its first cards and more as it scrolls", async () => {
    const account = await newAccount();
    const ctx = await fixedContext(fixture.browser, fixture.server, account);
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/inbox");
      const many = Array.from({ length: 130 }, (_, i) => task(`t${String(i).padStart(3, "0")}`, { title: `Seedling ${i}` }));
      await seed(page, [project, ...many], "/board/p1");
      const todo = cell(page, "To do");
      // Every ticket has arrived once the column counts them all.
      await expect.poll(() => page.locator(".board-column__count").first().textContent()).toBe("130");
      expect(await todo.locator(".board-card").count()).toBe(40);
      await todo.locator(".board-card").last().scrollIntoViewIfNeeded();
      await expect.poll(() => todo.locator(".board-card").count()).toBeGreaterThan(40);
      await expect
        .poll(async () => {
          await todo.locator(".board-card").last().scrollIntoViewIfNeeded();
          return todo.locator(".board-card").count();
        })
        .toBe(130);
      await card(page, "Seedling 129").waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
  // A drop by key redraws the moved card and its two cells only: every
  // other card keeps its element untouched, and the card keeps the focus.
  it("a card moved by key changes only itself and its two cells", async () => {
    const account = await newAccount();
    const ctx = await fixedContext(fixture.browser, fixture.server, account);
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/inbox");
      const todo = Array.from({ length: 50 }, (_, i) => task(`t${String(i).padStart(3, "0")}`, { title: `Seedling ${i}` }));
      const doing = Array.from({ length: 5 }, (_, i) => task(`d${i}`, { title: `Potting ${i}`, status: "p1-doing" }));
      await seed(page, [project, ...todo, ...doing], "/board/p1");
      await expect.poll(() => page.locator(".board-column__count").first().textContent()).toBe("50");
      await expect.poll(() => cell(page, "In progress").locator(".board-card").count()).toBe(5);
      const id = "t000";
      await page.evaluate((cardId) => {
        const changes: string[] = [];
        const where = (node: Node): string => {
          const el = node instanceof Element ? node : node.parentElement;
          const cardEl = el?.closest("[data-card]");
          const cellEl = el?.closest("[data-card-list]");
          return `${cellEl?.getAttribute("data-card-list") ?? "-"} ${cardEl?.getAttribute("data-card") ?? "-"}`;
        };
        new MutationObserver((records) => {
          for (const r of records) {
            if (r.type !== "childList") changes.push(`${r.type} ${where(r.target)}`);
            // A card added or taken out of a cell counts for that card.
            else for (const n of [...r.addedNodes, ...r.removedNodes]) changes.push(`child ${r.target instanceof Element && r.target.matches("[data-card-list]") ? `${r.target.getAttribute("data-card-list")} ${n instanceof Element ? (n.getAttribute("data-card") ?? n.className) : "#text"}` : where(r.target)}`);
          }
        }).observe(document.querySelector("main .board-grid")!, { subtree: true, childList: true, attributes: true, characterData: true });
        (window as unknown as { boardChanges: string[] }).boardChanges = changes;
        document.querySelector<HTMLElement>(`main [data-card="${cardId}"]`)!.focus();
      }, id);
      await page.keyboard.press("]");
      await cell(page, "In progress").locator(`[data-card="${id}"]`).waitFor();
      await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLElement | null)?.dataset.card)).toBe(id);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))));
      const changes = await page.evaluate(() => (window as unknown as { boardChanges: string[] }).boardChanges);
      const [from, to] = ["*|p1-todo", "*|p1-doing"];
      for (const change of changes) {
        const [, list, cardId] = change.split(" ");
        // Inside a cell: the moved card, or a card the source cell's window now reaches.
        if (list === from || list === to) expect([id, "t040", "board-cell__more", "-"], change).toContain(cardId);
        else expect(list, change).toBe("-");
      }
      expect(changes.some((c) => c.startsWith(`child ${to} ${id}`))).toBe(true);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
