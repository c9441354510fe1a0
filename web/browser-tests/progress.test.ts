// ADHD mode in Chromium against the stand-in: turning it on at /progress,
// the gains toast with its coin burst, reopening, a level-up dialog, a
// purchase undone from the history, a second browser agreeing on the
// balance, the settings page's switch and daily goal, and the project
// picker's scope. Screenshots of the page land in
// test-results/progress-shots.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { fnv1a32 } from "../src/features/progress/model/hash";
import { useAppService } from "./fixture";
import { FIXED, fixedContext, openAt, pushRecords, type SeedRecord, taskRecord } from "./taskClock";
import { accountsPastSetup } from "./signIn";

const SHOTS = resolve(import.meta.dirname, "../test-results/progress-shots");

const fixture = useAppService();

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const newAccount = accountsPastSetup(fixture, "progress");

const context = (account: string) => fixedContext(fixture.browser, fixture.server, account);
const open = (ctx: BrowserContext, path: string) => openAt(ctx, fixture.server.origin, path);
const toast = (page: Page, title: string) => page.locator(".ui-toast", { hasText: title });

/** An id whose completion key drops nothing, so the gains are exactly the award's. */
function quietId(prefix: string): string {
  for (let i = 0; ; i++) if (fnv1a32(`task:${prefix}${i}`) / 2 ** 32 >= 0.09) return `${prefix}${i}`;
}

const task = (id: string, fields: Record<string, unknown>): SeedRecord => taskRecord(id, fields);

async function turnOn(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Turn on ADHD mode" }).click();
  await toast(page, "ADHD mode is on").waitFor();
}

describe("progress", () => {
  it("turns ADHD mode on, earns from a completion with a burst, and reopens plainly", async () => {
    const ctx = await context(await newAccount());
    try {
      const { page, errors } = await open(ctx, "/progress");
      await page.getByText("Finishing tasks earns XP and coins").waitFor();
      await page.screenshot({ path: join(SHOTS, "off.png") });
      await turnOn(page);
      await expect(toast(page, "ADHD mode is on").innerText()).resolves.toContain(
        "Finish a task to earn your first XP. The shop has 10 starter rewards to spend coins on.",
      );
      await expect(toast(page, "ADHD mode is on").innerText()).resolves.toContain("Add Progress and Quests to Home?");
      await page.getByText("Level 1 · Pebble").waitFor();
      await page.screenshot({ path: join(SHOTS, "overview.png"), fullPage: true });

      const id = quietId("plain");
      await pushRecords(page, [task(id, { title: "Water plants" })]);
      await page.locator('aside a[href="/inbox"]').click();
      const row = page.locator("main [data-task-row]", { hasText: "Water plants" });
      await row.waitFor();
      await page.evaluate(() => {
        const seen: string[] = [];
        (window as unknown as { canvasLog: string[] }).canvasLog = seen;
        new MutationObserver((list) => {
          for (const m of list) {
            for (const n of m.addedNodes) if (n instanceof HTMLCanvasElement) seen.push("added");
            for (const n of m.removedNodes) if (n instanceof HTMLCanvasElement) seen.push("removed");
          }
        }).observe(document.body, { childList: true });
      });
      await row.getByRole("checkbox").click();
      await toast(page, "Task completed · +15 XP · +1 🪙").waitFor();
      // One canvas for the burst, gone once it has played.
      const log = () => page.evaluate(() => (window as unknown as { canvasLog: string[] }).canvasLog);
      await expect.poll(log).toEqual(["added", "removed"]);

      await page.locator(".task-completed__toggle").click();
      await row.getByRole("checkbox").click();
      const reopened = toast(page, "Task reopened");
      await reopened.waitFor();
      expect(await reopened.innerText()).not.toMatch(/XP|🪙/);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("shows one level-up dialog, undoes a purchase from the history, and agrees across browsers", async () => {
    const account = await newAccount();
    const ctx = await context(account);
    const other = await context(account);
    try {
      const { page, errors } = await open(ctx, "/progress");
      await turnOn(page);
      await page.getByText("Level 1 · Pebble").waitFor();
      // Three XL tasks done after the epoch: well past level 2 in one sync.
      await pushRecords(
        page,
        ["xl1", "xl2", "xl3"].map((id, i) => task(quietId(id), { title: `Big ${i}`, effort: "xl", done: true, done_at: FIXED + 60_000 + i })),
      );
      const dialog = page.getByRole("dialog");
      await dialog.getByText("Level up").waitFor();
      expect(await page.getByRole("dialog").count()).toBe(1);
      await page.screenshot({ path: join(SHOTS, "level-up.png") });
      await dialog.getByRole("button", { name: "Keep going" }).click();
      await expect(page.getByRole("dialog").count()).resolves.toBe(0);

      const balance = async (p: Page) => (await p.getByTestId("progress-balance").locator(".sr-only").innerText()).replace(/\D/g, "");
      const before = await balance(page);
      await page.getByRole("tab", { name: "Shop" }).click();
      expect(page.url()).toContain("tab=shop");
      await page.screenshot({ path: join(SHOTS, "shop.png"), fullPage: true });
      await page.locator("[data-reward='reward-starter-treat']").getByRole("button", { name: /^Buy/ }).click();
      await toast(page, "Enjoy your 🍫 A treat!").waitFor();
      await expect.poll(() => balance(page)).toBe(String(Number(before) - 25));

      await page.getByRole("tab", { name: "History" }).click();
      await page.screenshot({ path: join(SHOTS, "history.png"), fullPage: true });
      await page.locator(".history-entry", { hasText: "A treat" }).getByRole("button", { name: "Undo" }).click();
      await toast(page, "Purchase undone").waitFor();
      await expect.poll(() => balance(page)).toBe(before);

      const second = await open(other, "/progress");
      await expect.poll(() => balance(second.page)).toBe(before);
      expect(errors).toEqual([]);
      expect(second.errors).toEqual([]);
    } finally {
      await ctx.close();
      await other.close();
    }
  });
  it("turns ADHD mode on from its settings page and a custom daily goal reaches the overview", async () => {
    const ctx = await context(await newAccount());
    try {
      const { page, errors } = await open(ctx, "/settings?section=adhd");
      expect(await page.locator("[data-settings-row]").evaluateAll((rows) => rows.map((r) => r.getAttribute("data-settings-row")))).toEqual(["adhd-mode"]);
      await page.getByRole("switch", { name: "Turn on ADHD mode" }).click();
      await toast(page, "ADHD mode is on").waitFor();
      const goal = page.locator("#settings-daily-goal");
      await goal.getByRole("radio", { name: "Custom" }).click();
      const field = goal.getByRole("spinbutton", { name: "Daily goal" });
      await expect.poll(() => field.inputValue()).toBe("50");
      await field.fill("5");
      expect(await field.getAttribute("aria-invalid")).toBe("true");
      await field.fill("60");
      await goal.getByText("Saved").waitFor();
      await page.screenshot({ path: join(SHOTS, "settings.png"), fullPage: true });
      await page.getByRole("button", { name: "More options" }).click();
      await page.locator("#settings-reset-progress").scrollIntoViewIfNeeded();
      await page.screenshot({ path: join(SHOTS, "settings-more.png") });

      await page.getByRole("link", { name: "see your progress" }).click();
      await page.getByText("Goal 60 XP").waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("narrows the overview to one project from the picker, kept in the address and the stored choice", async () => {
    const ctx = await context(await newAccount());
    try {
      const { page, errors } = await open(ctx, "/progress");
      await turnOn(page);
      await pushRecords(page, [
        { t: "project", id: "garden", fields: { name: "Garden", order: "a", colour: "green", archived_at: null } },
        task(quietId("dig"), { title: "Dig", project_id: "garden", effort: "m", done: true, done_at: FIXED + 60_000 }),
      ]);
      await page.getByTitle("Show progress for one project, or all of them").click();
      await page.getByRole("menuitemcheckbox", { name: "Garden" }).click();
      const scoped = page.getByTestId("progress-scoped");
      await expect.poll(() => scoped.innerText()).toBe("From Garden: 25 XP · 2 coins earned · 1 task done");
      expect(new URL(page.url()).searchParams.get("project")).toBe("garden");
      await page.getByText("account-wide").first().waitFor();
      await page.screenshot({ path: join(SHOTS, "scoped.png"), fullPage: true });

      await page.goto(`${fixture.server.origin}/progress`);
      await expect.poll(() => scoped.innerText()).toContain("From Garden");
      await page.getByRole("button", { name: "Clear: show all projects" }).click();
      await expect.poll(() => scoped.count()).toBe(0);
      expect(new URL(page.url()).searchParams.has("project")).toBe(false);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
