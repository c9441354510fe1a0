// Right-to-left text people type, in Chromium against the stand-in: titles,
// project names, cards, palette rows and each line of a note take their
// direction from their own text, beside English ones that stay left-to-right.
import type { Locator, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { fixedContext, openAt, pushRecords, type SeedRecord } from "./taskClock";
import { accountsPastSetup } from "./signIn";

const fixture = useAppService();

const newAccount = accountsPastSetup(fixture, "rtl");

// "Buy milk!" and "Garden" in Hebrew.
const HEBREW_TASK = "לקנות חלב!";
const HEBREW_PROJECT = "גינה";

const records: SeedRecord[] = [
  { t: "project", id: "p1", fields: { name: HEBREW_PROJECT, color: "#27649f", order: "a" } },
  { t: "column", id: "c1", fields: { board_id: "p1", name: "To do", kind: "todo", order: "a" } },
  { t: "task", id: "t1", fields: { title: HEBREW_TASK, description: "", project_id: "p1", priority: 4, done: false, order: "a", status: "c1" } },
  { t: "task", id: "t2", fields: { title: "Water the beans", description: "", project_id: "p1", priority: 4, done: false, order: "b", status: "c1" } },
];

/** The `dir` attribute and the direction the browser settled on. */
const direction = (el: Locator) =>
  el.evaluate((node) => ({ dir: node.getAttribute("dir"), direction: getComputedStyle(node).direction }));

async function seed(page: Page, path: string): Promise<void> {
  await pushRecords(page, records);
  await page.goto(fixture.server.origin + path);
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
  await page.waitForSelector("main h1");
}

describe("right-to-left text", () => {
  it("sets task titles, project names, cards and palette rows by their own text", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount(), { width: 1280, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/inbox");
      await seed(page, "/project/p1");
      const rtl = { dir: "auto", direction: "rtl" };
      const ltr = { dir: "auto", direction: "ltr" };

      const hebrewRow = page.locator("main [data-task-row=t1] .task-row__title");
      await hebrewRow.waitFor();
      expect(await direction(hebrewRow)).toEqual(rtl);
      expect(await direction(page.locator("main [data-task-row=t2] .task-row__title"))).toEqual(ltr);
      expect(await direction(page.locator("aside .nav-link__label", { hasText: HEBREW_PROJECT }))).toEqual(rtl);
      expect(await direction(page.locator("main h1 span[dir]", { hasText: HEBREW_PROJECT }))).toEqual(rtl);

      // The quick-add field follows what is typed.
      const add = page.getByRole("combobox", { name: "Add a task" });
      await add.fill("שלום");
      expect(await direction(add)).toEqual(rtl);
      await add.fill("Hello");
      expect(await direction(add)).toEqual(ltr);
      await add.fill("");

      // The task sheet's title field.
      await hebrewRow.click();
      const name = page.getByRole("textbox", { name: "Task name" });
      await expect.poll(() => name.inputValue()).toBe(HEBREW_TASK);
      expect(await direction(name)).toEqual(rtl);
      await page.keyboard.press("Escape");

      await page.goto(`${fixture.server.origin}/board/p1`);
      const card = page.locator(".board-card:not(.board-card--floating)", { hasText: HEBREW_TASK }).locator(".board-card__title");
      await card.waitFor();
      expect(await direction(card)).toEqual(rtl);

      await page.keyboard.press("Control+k");
      const palette = page.getByRole("combobox", { name: "Search or run a command" });
      await palette.fill("חלב");
      const label = page.locator(".command-palette__item .command-palette__label", { hasText: HEBREW_TASK });
      await label.waitFor();
      expect(await direction(label)).toEqual(rtl);
      expect(await direction(palette)).toEqual(rtl);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("gives each line of a note and its title the direction of its text", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount(), { width: 1280, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/notes");
      await page.locator("nav[aria-label=Notes]").getByRole("button", { name: "New note" }).first().click();
      const title = page.getByRole("textbox", { name: "Note title" });
      await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.getAttribute("aria-label"))).toBe("Note title");
      // "Shopping list" in Arabic.
      await page.keyboard.type("قائمة التسوق");
      expect(await direction(title)).toEqual({ dir: "auto", direction: "rtl" });
      await page.keyboard.press("Enter");
      await page.keyboard.type("خبز وحليب.");
      await page.keyboard.press("Enter");
      await page.keyboard.type("Eggs, too.");
      const lines = page.locator(".cm-content .cm-line");
      await lines.filter({ hasText: "Eggs, too." }).waitFor();
      expect(await direction(lines.filter({ hasText: "خبز وحليب." }))).toEqual({ dir: "auto", direction: "rtl" });
      expect(await direction(lines.filter({ hasText: "Eggs, too." }))).toEqual({ dir: "auto", direction: "ltr" });
      // The right-to-left line starts at the right edge of the editor.
      const content = (await page.locator(".cm-content").boundingBox())!;
      const arabic = await lines.filter({ hasText: "خبز وحليب." }).evaluate((line) => {
        const range = document.createRange();
        range.selectNodeContents(line);
        const r = range.getBoundingClientRect();
        return { left: r.left, right: r.right };
      });
      expect(arabic.left - content.x).toBeGreaterThan(content.width / 2);

      const treeLink = page.locator("a[data-note-row]", { hasText: "قائمة التسوق" });
      await treeLink.waitFor();
      expect(await direction(treeLink)).toEqual({ dir: "auto", direction: "rtl" });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
