// Metrics in Chromium against the stand-in: the tab parameter without ADHD
// mode, a sprint's burn-up chosen by the address, a past work block in
// "Hours per day", and the project scope kept in the address across a reload. Screenshots land in test-results/metrics-shots.
import { existsSync, mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { beforeAll, describe, expect, it } from "vitest";
import { startService } from "../src/test/standIn";
import { WEB_DIST } from "./chromium";
import { useBrowserWith } from "./fixture";
import { fixedContext, openAt, pushRecords } from "./taskClock";
import { pastSetup } from "./signIn";

const SHOTS = resolve(import.meta.dirname, "../test-results/metrics-shots");

const fixture = useBrowserWith(async () => {
  if (!existsSync(join(WEB_DIST, "index.html"))) throw new Error(`${WEB_DIST} is missing: run "npm run build" first`);
  return startService({ web: WEB_DIST });
});

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

describe("metrics", () => {
  it("shows Sprints for tab=xp without ADHD mode, a sprint, a past block's hours, and keeps the project over a reload", async () => {
    const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email: `metrics-${process.pid}@test.localhost` });
    await pastSetup(fixture.server, id);
    const ctx = await fixedContext(fixture.browser, fixture.server, id);
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/metrics?tab=xp");
      await page.getByText("No projects yet").first().waitFor();
      expect(await page.getByRole("tab", { name: "XP & coins" }).count()).toBe(0);
      await expect(page.getByRole("tab", { name: "Sprints" }).getAttribute("aria-selected")).resolves.toBe("true");

      await pushRecords(page, [
        { t: "project", id: "garden", fields: { name: "Garden", order: "a", color: "#2f9e5b" } },
        { t: "task", id: "dig", fields: { title: "Dig the beds", project_id: "garden", order: "a", done: false, priority: 4, description: "", effort: "l", sprint_id: "spring" } },
        { t: "task", id: "sow", fields: { title: "Sow", project_id: "garden", order: "b", done: false, priority: 4, description: "", effort: "m", sprint_id: "older" } },
        { t: "block", id: "blk", fields: { task_id: "dig", date: "2025-06-11", time: "09:00", duration: 90 } },
        { t: "sprint", id: "older", fields: { board_id: "all", name: "Sowing", start: "2025-05-26", end: "2025-06-08", closed_at: null } },
        { t: "sprint", id: "spring", fields: { board_id: "all", name: "Planting", start: "2025-06-09", end: "2025-06-22", closed_at: null } },
      ]);
      // No sprint in the address: the one running today; a named one is kept.
      const burnUp = page.locator(".chart-card", { has: page.getByRole("heading", { name: "Burn-up" }) });
      await burnUp.waitFor();
      await expect(burnUp.locator(".chart-card__value").innerText()).resolves.toBe("0 / 3");
      await expect(page.getByRole("group", { name: /^Burn-up of Planting\./ }).count()).resolves.toBe(1);
      await page.getByRole("combobox", { name: "Sprint" }).selectOption("older");
      await page.waitForURL(/sprint=older/);
      await page.getByRole("group", { name: /^Burn-up of Sowing\./ }).waitFor();
      await page.getByText("Nothing left to plan here").waitFor();
      await page.goto(fixture.server.origin + "/metrics?sprint=spring");
      await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
      await page.getByRole("group", { name: /^Burn-up of Planting\./ }).waitFor();
      await page.screenshot({ path: join(SHOTS, "sprints.png"), fullPage: true });
      const planner = page.getByRole("heading", { name: "Capacity planner" });
      await planner.scrollIntoViewIfNeeded();
      await page.screenshot({ path: join(SHOTS, "sprint-planner.png") });

      await page.getByRole("tab", { name: "Time" }).click();
      await page.waitForURL(/tab=time/);
      const card = page.locator(".chart-card", { has: page.getByRole("heading", { name: "Hours per day" }) });
      await card.waitFor();
      await expect(card.locator(".chart-card__value").innerText()).resolves.toBe("1.5 h");
      // The project's bars in its own colour.
      await expect(card.locator("svg path.chart-bar[fill='var(--color-cat-teal)']").count()).resolves.toBeGreaterThan(0);
      // What fits in the 1.5 hours of an active day at 30 minutes a point: one L, as an outlined block.
      const fits = page.locator(".chart-card", { has: page.getByRole("heading", { name: "What fits in" }) });
      const mix = fits.getByRole("img", { name: "A mix that fits: 1 L" });
      await expect(mix.getAttribute("class")).resolves.toContain("block-bar--fits");
      await expect(mix.locator(".block-bar__block").allInnerTexts()).resolves.toEqual(["L"]);
      await fits.screenshot({ path: join(SHOTS, "what-fits.png") });
      await page.screenshot({ path: join(SHOTS, "time.png"), fullPage: true });

      await page.goto(fixture.server.origin + "/metrics?tab=time&project=garden");
      await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
      await card.waitFor();
      await page.reload();
      await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
      await card.waitFor();
      expect(new URL(page.url()).searchParams.get("project")).toBe("garden");
      await expect(page.locator(".metrics-page__bar").innerText()).resolves.toContain("Garden");

      // With ADHD mode on the XP & coins tab is offered and kept in the address.
      await page.goto(fixture.server.origin + "/progress");
      await page.getByRole("button", { name: "Turn on ADHD mode" }).click();
      await page.locator(".ui-toast", { hasText: "ADHD mode is on" }).waitFor();
      await page.goto(fixture.server.origin + "/metrics?tab=xp");
      await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
      await expect(page.getByRole("tab", { name: "XP & coins" }).getAttribute("aria-selected")).resolves.toBe("true");
      await page.getByRole("tab", { name: "Time" }).click();
      await page.waitForURL(/tab=time/);
      await page.getByRole("tab", { name: "XP & coins" }).click();
      await page.getByRole("heading", { name: "XP per day" }).waitFor();
      await page.screenshot({ path: join(SHOTS, "xp.png"), fullPage: true });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
