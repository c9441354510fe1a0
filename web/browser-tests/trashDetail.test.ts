// The task sheet, routines and the trash in Chromium against the stand-in: a
// row opens the sheet, a rename saves on blur, J steps to the next row; a Plan
// ahead block; a task's note made in the sheet shows on its own page; a new
// routine lands under Weekly and one occurrence is renamed
// alone; a task with two subtasks deleted shows one trash row and comes back
// whole; emptying the trash reaches another browser; a long trash draws
// the rows around the view; offline the trash only restores; restoring what
// another browser purged is refused.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { fixedContext, openAt, pushRecords, type SeedRecord, taskRecord, pushAndReload } from "./taskClock";
import { accountsPastSetup } from "./signIn";

const SHOTS = resolve(import.meta.dirname, "../test-results/task-shots");

const fixture = useAppService();

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const newAccount = accountsPastSetup(fixture, "trash");

const context = (account: string) => fixedContext(fixture.browser, fixture.server, account);
const open = (ctx: BrowserContext, path: string) => openAt(ctx, fixture.server.origin, path);

const task = (id: string, fields: Record<string, unknown>): SeedRecord => taskRecord(id, { parent_id: null, ...fields });

const seed = pushAndReload;

const row = (page: Page, title: string) => page.locator("main [data-task-row]", { hasText: title });
const sheet = (page: Page) => page.getByRole("dialog", { name: "Task" });
const toast = (page: Page, title: string) => page.locator(".ui-toast", { hasText: title });
const trashRow = (page: Page, title: string) => page.locator("main [data-trash-row]", { hasText: title });

describe("task sheet", () => {
  it("opens from a row, renames on blur, steps with J and books a Plan ahead block", async () => {
    const ctx = await context(await newAccount());
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await seed(page, [task("t1", { title: "Water the plants" }), task("t2", { title: "Feed the cat" })]);
      await row(page, "Water the plants").click();
      const name = sheet(page).getByRole("textbox", { name: "Task name" });
      await expect.poll(() => name.inputValue()).toBe("Water the plants");
      await name.fill("Water the ferns");
      await sheet(page).getByRole("textbox", { name: "Description" }).click();
      await row(page, "Water the ferns").waitFor();

      await sheet(page).locator(".task-sheet__head").click();
      await page.keyboard.press("j");
      await expect.poll(() => name.inputValue()).toBe("Feed the cat");

      await sheet(page).getByRole("button", { name: "Add block" }).click();
      await sheet(page).getByRole("button", { name: "Add", exact: true }).click();
      await toast(page, "Block added").waitFor();
      await sheet(page).getByText(/· 1 block$/).waitFor();
      await row(page, "Feed the cat").locator(".row-meta__block").waitFor();
      await page.screenshot({ path: join(SHOTS, "task-sheet.png") });
      await page.keyboard.press("Escape");
      await sheet(page).waitFor({ state: "detached" });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});

describe("task note", () => {
  it("creates the task's note from the sheet, and what is typed there is on the note's page", async () => {
    const ctx = await context(await newAccount());
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await seed(page, [task("n1", { title: "Plan the picnic" })]);
      await row(page, "Plan the picnic").click();
      const area = sheet(page).getByRole("region", { name: "Note" });
      await area.getByText("No note linked").waitFor();
      await area.screenshot({ path: join(SHOTS, "task-note-empty.png") });
      await area.getByRole("button", { name: "Create note" }).click();
      const picker = page.getByRole("dialog", { name: "New note from template" });
      await picker.getByRole("option", { name: "Blank note" }).click();
      const title = area.getByRole("textbox", { name: "Note title" });
      await expect.poll(() => title.inputValue()).toBe("Plan the picnic");
      await area.locator(".cm-content").click();
      await page.keyboard.type("Bring the blue blanket");
      await area.locator(".cm-content", { hasText: "Bring the blue blanket" }).waitFor();
      await page.screenshot({ path: join(SHOTS, "task-note.png") });

      await area.getByRole("link", { name: "Open note" }).click();
      await page.waitForURL(/\/notes\/[^/]+$/);
      await sheet(page).waitFor({ state: "detached" });
      await expect.poll(() => page.getByRole("textbox", { name: "Note title" }).inputValue()).toBe("Plan the picnic");
      await page.locator("main .cm-content", { hasText: "Bring the blue blanket" }).waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});

describe("routines", () => {
  it("a new routine lands under Weekly, and renaming one occurrence asks and keeps the rest", async () => {
    const ctx = await context(await newAccount());
    try {
      const { page, errors } = await open(ctx, "/recurring");
      await page.getByText("No routines yet").waitFor();
      await page.getByRole("button", { name: "New routine" }).click();
      const editor = page.getByRole("dialog", { name: "New routine" });
      await editor.getByRole("textbox", { name: "Name" }).fill("Yoga");
      await page.screenshot({ path: join(SHOTS, "routine-editor.png") });
      await editor.getByRole("button", { name: "Add routine" }).click();
      await toast(page, "Routine added").waitFor();
      const weekly = page.getByRole("region", { name: "Weekly" });
      await weekly.locator("[data-routine]", { hasText: "Yoga" }).waitFor();
      await page.screenshot({ path: join(SHOTS, "routines.png") });

      await weekly.locator(".routine-row__main", { hasText: "Yoga" }).click();
      const name = sheet(page).getByRole("textbox", { name: "Task name" });
      await expect.poll(() => name.inputValue()).toBe("Yoga");
      await name.fill("Yoga outside");
      await name.press("Enter");
      const scope = page.getByRole("dialog", { name: "Change which occurrences?" });
      await scope.getByRole("button", { name: /^This occurrence/ }).click();
      await scope.waitFor({ state: "detached" });
      await expect.poll(() => name.inputValue()).toBe("Yoga outside");
      // The routine itself keeps its name.
      await sheet(page).getByRole("button", { name: "Close" }).click();
      await sheet(page).waitFor({ state: "detached" });
      await weekly.locator(".routine-row__title", { hasText: /^Yoga$/ }).waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});

describe("trash", () => {
  it("restores a task with its subtasks, and empties for every browser", async () => {
    const account = await newAccount();
    const ctx = await context(account);
    const other = await context(account);
    try {
      const { page, errors } = await open(ctx, "/inbox");
      await seed(page, [
        task("p", { title: "Paint the fence" }),
        task("s1", { title: "Buy paint", parent_id: "p", order: "b1" }),
        task("s2", { title: "Sand the boards", parent_id: "p", order: "b2" }),
      ]);
      await row(page, "Paint the fence").click();
      await sheet(page).getByRole("button", { name: "Delete task and 2 subtasks" }).click();
      await sheet(page).waitFor({ state: "detached" });
      await page.locator('aside a[href="/trash"]').click();
      await trashRow(page, "Paint the fence").waitFor();
      expect(await trashRow(page, "Paint the fence").locator(".trash-row__title").textContent()).toBe("Paint the fence (+2 subtasks)");
      expect(await page.locator("main [data-trash-row]").count()).toBe(1);
      await page.screenshot({ path: join(SHOTS, "trash.png") });

      await trashRow(page, "Paint the fence").getByRole("button", { name: "Restore" }).click();
      await toast(page, "Restored task").waitFor();
      await page.getByText("Trash is empty").waitFor();
      await page.locator('aside a[href="/inbox"]').click();
      for (const title of ["Paint the fence", "Buy paint", "Sand the boards"]) await row(page, title).waitFor();

      await row(page, "Paint the fence").click();
      await sheet(page).getByRole("button", { name: "Delete task and 2 subtasks" }).click();
      await page.locator('aside a[href="/trash"]').click();
      await page.getByRole("button", { name: "Empty trash" }).click();
      await page.getByText("Delete 1 item forever?").waitFor();
      await page.getByRole("button", { name: "Delete forever" }).click();
      await toast(page, "Trash emptied").waitFor();
      await page.getByText("Trash is empty").waitFor();

      const second = await open(other, "/trash");
      await second.page.getByText("Trash is empty").waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
      await other.close();
    }
  });

  it("a long trash draws the rows around the view, keeps the focused row and reaches its end", async () => {
    const ctx = await context(await newAccount());
    try {
      const { page, errors } = await open(ctx, "/trash");
      const at = Date.now() - 3_600_000;
      const records = Array.from({ length: 300 }, (_, i) => task(`old${i}`, { title: `Old task ${i}`, deleted_at: at - i * 60_000 }));
      // The service takes at most 1000 changes a push.
      const chunks = Array.from({ length: Math.ceil(records.length / 90) }, (_, i) => records.slice(i * 90, i * 90 + 90));
      for (const chunk of chunks.slice(0, -1)) await pushRecords(page, chunk);
      await seed(page, chunks[chunks.length - 1]!);
      await page.getByText("300 items").waitFor();
      const byId = (id: string) => page.locator(`main [data-trash-row="task:${id}"]`);
      const first = byId("old0");
      await first.waitFor();
      expect(await first.getAttribute("aria-posinset")).toBe("1");
      expect(await first.getAttribute("aria-setsize")).toBe("300");
      const drawn = await page.locator("main [data-trash-row]").count();
      expect(drawn).toBeGreaterThan(5);
      expect(drawn).toBeLessThan(300);

      await first.getByRole("button", { name: "Restore" }).focus();
      await page.locator("main").evaluate((main) => (main.scrollTop = main.scrollHeight));
      const last = byId("old299");
      await last.waitFor();
      expect(await last.getAttribute("aria-posinset")).toBe("300");
      // The focused row stayed in the page, and the focus with it.
      expect(await page.evaluate(() => document.activeElement?.closest("[data-trash-row]")?.getAttribute("data-trash-row"))).toBe("task:old0");

      await last.getByRole("button", { name: "Restore" }).click();
      await toast(page, "Restored task").waitFor();
      await page.getByText("299 items").waitFor();
      await page.locator("main").evaluate((main) => (main.scrollTop = 0));
      await first.waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("offline only restores; restoring what another browser purged is refused", async () => {
    const account = await newAccount();
    const ctx = await context(account);
    const other = await context(account);
    try {
      const { page } = await open(ctx, "/trash");
      await seed(page, [task("x", { title: "Old plan", deleted_at: Date.UTC(2025, 5, 10) })]);
      await trashRow(page, "Old plan").waitFor();

      await ctx.setOffline(true);
      await page.getByText("Deleting forever needs a connection. Restoring works offline.").waitFor();
      expect(await page.getByRole("button", { name: "Empty trash" }).isDisabled()).toBe(true);

      // Still offline here, another browser deletes it forever.
      const second = await open(other, "/trash");
      await trashRow(second.page, "Old plan").getByRole("button", { name: "Old plan: more" }).click();
      await second.page.getByRole("menuitem", { name: /Delete forever/ }).click();
      await second.page.getByRole("button", { name: "Delete forever" }).click();
      await toast(second.page, "Deleted forever").waitFor();

      await trashRow(page, "Old plan").getByRole("button", { name: "Restore" }).click();
      await ctx.setOffline(false);
      await page.evaluate(() => window.dispatchEvent(new Event("online")));
      await toast(page, "This was deleted forever").waitFor();
    } finally {
      await ctx.close();
      await other.close();
    }
  });
});
