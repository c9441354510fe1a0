// The focus timer in Chromium against the stand-in: the invitation with ADHD
// mode off, a focus block that ticks, pause and resume from the floating
// timer on another page, stop, Just 5 minutes, and a timer started in one
// browser showing in another. Screenshots land in test-results/focus-shots.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { fixedContext, openAt, pushRecords, type SeedRecord, taskRecord } from "./taskClock";
import { accountsPastSetup } from "./signIn";

const SHOTS = resolve(import.meta.dirname, "../test-results/focus-shots");

const fixture = useAppService();

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const newAccount = accountsPastSetup(fixture, "focus");

const context = (account: string) => fixedContext(fixture.browser, fixture.server, account);
const open = (ctx: BrowserContext, path: string) => openAt(ctx, fixture.server.origin, path);
const toast = (page: Page, title: string) => page.locator(".ui-toast", { hasText: title });
const pill = (page: Page) => page.locator("[data-timer-pill]");

const task = (id: string, fields: Record<string, unknown>): SeedRecord => taskRecord(id, fields);

async function clock(page: Page): Promise<string> {
  return (await page.locator("[data-focus-clock]").innerText()).trim();
}

describe("focus", () => {
  it("invites with ADHD mode off, then runs, pauses, resumes and stops a focus block", async () => {
    const ctx = await context(await newAccount());
    try {
      const { page, errors } = await open(ctx, "/focus");
      await page.getByText("Focus is part of ADHD mode").waitFor();
      await page.screenshot({ path: join(SHOTS, "off.png") });
      await pushRecords(page, [task("write", { title: "Write the report" })]);
      await page.getByRole("button", { name: "Turn on ADHD mode" }).click();
      const start = page.getByRole("button", { name: "Start focus · 25 min" });
      await start.waitFor();
      await page.getByRole("heading", { name: "Write the report" }).waitFor();
      expect(await clock(page)).toBe("25:00");
      expect(await pill(page).count()).toBe(0);

      await start.click();
      await page.waitForFunction(() => {
        const text = document.querySelector("[data-focus-clock]")?.textContent ?? "";
        return text.startsWith("24:");
      });
      expect(await pill(page).count()).toBe(0);
      await page.screenshot({ path: join(SHOTS, "running.png") });

      await page.getByRole("button", { name: "Pause", exact: true }).click();
      await page.locator("[data-focus-state='paused']").waitFor();
      await page.getByRole("button", { name: "Leave Focus" }).click();
      await page.waitForURL(/\/(home|today|inbox)/);
      await page.goto(fixture.server.origin + "/inbox");
      await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
      await expect(pill(page).innerText()).resolves.toContain("Paused · Focus");
      await expect(page.evaluate(() => document.documentElement.hasAttribute("data-timer"))).resolves.toBe(true);
      await page.screenshot({ path: join(SHOTS, "paused-pill.png") });

      await pill(page).getByRole("button", { name: "Resume" }).click();
      await page.locator("[data-timer-pill='running']").waitFor();
      await expect(pill(page).innerText()).resolves.toContain("Write the report");

      await page.goto(fixture.server.origin + "/focus");
      await page.locator("[data-focus-state='running']").waitFor();
      await page.getByRole("button", { name: "Stop", exact: true }).click();
      await page.locator("[data-focus-state='idle']").waitFor();
      await toast(page, "Timer stopped").waitFor();

      await page.getByRole("button", { name: "Just 5 minutes" }).click();
      await toast(page, "Started — 5 minutes, that’s all").waitFor();
      await page.locator("[data-focus-state='running']").waitFor();
      expect((await clock(page)).startsWith("4:") || (await clock(page)) === "5:00").toBe(true);
      await page.getByText("Just 5 minutes", { exact: true }).first().waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("shows a timer started in one browser in another", async () => {
    const account = await newAccount();
    const one = await context(account);
    const two = await context(account);
    try {
      const first = await open(one, "/focus");
      await pushRecords(first.page, [task("read", { title: "Read the brief" })]);
      await first.page.getByRole("button", { name: "Turn on ADHD mode" }).click();
      await first.page.getByRole("heading", { name: "Read the brief" }).waitFor();
      const second = await open(two, "/inbox");
      await first.page.getByRole("button", { name: "Start focus · 25 min" }).click();
      await first.page.locator("[data-focus-state='running']").waitFor();
      await second.page.locator("[data-timer-pill='running']", { hasText: "Read the brief" }).waitFor();
      await second.page.screenshot({ path: join(SHOTS, "second-browser.png") });
      await second.page.getByRole("button", { name: "Stop timer" }).click();
      await toast(second.page, "Timer stopped").waitFor();
      await first.page.locator("[data-focus-state='idle']").waitFor();
      expect(first.errors).toEqual([]);
      expect(second.errors).toEqual([]);
    } finally {
      await one.close();
      await two.close();
    }
  });
});
