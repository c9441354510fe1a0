// Sprints in Chromium against the stand-in, on a fixed clock (Wednesday
// 11 June 2025): "New sprint" makes Sprint 1 on the cadence, a card dropped
// on its chip is planned in it (and wears its badge), the panel counts the days left and what
// fits, "Change in Settings" lands on the sprint length, the work hours
// setting changes what fits, and completing the sprint
// makes the next one with an undoable toast; the closed one reopens.
import { existsSync, mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Locator, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { startService } from "../src/test/standIn";
import { WEB_DIST } from "./chromium";
import { useBrowserWith } from "./fixture";
import { fixedContext, openAt, pushRecords, type SeedRecord } from "./taskClock";
import { pastSetup } from "./signIn";

const SHOTS = resolve(import.meta.dirname, "../test-results/sprint-shots");

const fixture = useBrowserWith(async () => {
  if (!existsSync(join(WEB_DIST, "index.html"))) throw new Error(`${WEB_DIST} is missing: run "npm run build" first`);
  return startService({ web: WEB_DIST });
});

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const task = (id: string, title: string): SeedRecord => ({ t: "task", id, fields: { title, description: "", project_id: "p1", priority: 4, done: false, order: `a${id}` } });

async function dragTo(page: Page, from: Locator, to: Locator): Promise<void> {
  const a = (await from.boundingBox())!;
  const b = (await to.boundingBox())!;
  await page.mouse.move(a.x + 30, a.y + a.height / 2);
  await page.mouse.down();
  await page.mouse.move(a.x + 33, a.y + a.height / 2 + 3);
  await page.mouse.move(a.x + 36, a.y + a.height / 2 + 6);
  await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2, { steps: 10 });
  await page.mouse.up();
}

describe("sprints", () => {
  it("are made on the cadence, planned by drops, sized, completed and reopened", async () => {
    const email = `sprints-${process.pid}@test.localhost`;
    const { id: account } = await fixture.server.control<{ id: string }>("POST", "account", { email });
    await pastSetup(fixture.server, account);
    const ctx = await fixedContext(fixture.browser, fixture.server, account);
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/inbox");
      await pushRecords(page, [
        { t: "project", id: "p1", fields: { name: "Garden", color: "#27649f", order: "a" } },
        { t: "setting", id: "boards", fields: { sprint_auto_create: false } },
        task("t1", "Water plants"),
        task("t2", "Mow lawn"),
      ]);
      await page.goto(fixture.server.origin + "/board/p1");
      await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
      const bar = page.getByRole("group", { name: "Sprint" });
      const card = (title: string) => page.locator(".board-card:not(.board-card--floating)", { hasText: title });
      await card("Water plants").waitFor();

      await bar.getByRole("button", { name: "New sprint" }).click();
      const chip = bar.getByRole("button", { name: /^Sprint 1/ });
      await chip.waitFor();
      expect(await chip.getAttribute("title")).toBe("Jun 9 – Jun 22. Drop a card here to plan it in this sprint.");
      const panel = page.getByRole("region", { name: "Sprint" });
      await panel.getByText("12 days left").waitFor();
      await panel.getByRole("button", { name: "Jun 9 – Jun 22" }).click();
      expect(await panel.getByLabel("End date").inputValue()).toBe("2025-06-22");
      await page.screenshot({ path: join(SHOTS, "sprint-dates.png") });
      await panel.getByRole("button", { name: "Done" }).click();

      await bar.getByRole("button", { name: "All", exact: true }).click();
      await dragTo(page, card("Water plants"), chip);
      await card("Water plants").locator(".board-card__badge--sprint", { hasText: "Sprint 1" }).waitFor();
      await bar.getByRole("button", { name: /^Sprint 1/ }).click();
      await card("Water plants").waitFor();
      await expect.poll(() => card("Mow lawn").count()).toBe(0);
      await page.screenshot({ path: join(SHOTS, "sprint-panel.png") });
      await panel.getByText(/^This project 1 pt · all projects 1 pt · fits ~72 pts$/).waitFor();

      await bar.getByRole("button", { name: "Sprint settings" }).click();
      await page.getByText("Sprints are the same for all projects: 2 weeks from Monday ·").waitFor();
      await page.getByRole("link", { name: "Change in Settings" }).click();
      const length = page.locator("#settings-sprint-length.is-ringing");
      await length.waitFor();
      expect(await length.getByRole("radio", { name: "2 wk" }).getAttribute("aria-checked")).toBe("true");
      await page.screenshot({ path: join(SHOTS, "sprint-settings.png") });
      const hours = page.locator("#settings-work-hours");
      await hours.getByRole("radio", { name: "Custom" }).click();
      const field = hours.getByRole("spinbutton", { name: "Work hours a day" });
      await field.fill("6");
      await field.blur();
      await page.goBack();
      await page.getByRole("region", { name: "Sprint" }).getByText(/^This project 1 pt · all projects 1 pt · fits ~144 pts$/).waitFor();

      await page.getByRole("button", { name: "Complete sprint…" }).click();
      const dialog = page.getByRole("dialog", { name: "Complete Sprint 1 for all projects" });
      await dialog.getByText(/Nothing finished yet — 1 ticket is unfinished\./).waitFor();
      await dialog.getByRole("checkbox", { name: "Start Sprint 2 today" }).waitFor();
      await page.screenshot({ path: join(SHOTS, "sprint-complete.png") });
      await dialog.getByRole("button", { name: "Complete sprint" }).click();
      const toast = page.locator(".ui-toast", { hasText: "Sprint 1 completed for all projects" });
      await toast.waitFor();
      await toast.getByText("0 tickets done · 1 unfinished ticket moved to Sprint 2 · Sprint 2 starts today").waitFor();
      await bar.getByRole("button", { name: /^Sprint 2 now/ }).waitFor();

      await bar.getByRole("button", { name: "Past sprints…" }).click();
      await page.getByRole("menuitemcheckbox", { name: /^Sprint 1 \(Jun 9 – Jun 11\)/ }).click();
      await panel.getByText("Completed today (early)").waitFor();
      await panel.getByRole("button", { name: "Reopen" }).click();
      await bar.getByRole("button", { name: /^Sprint 1/ }).waitFor();
      await page.screenshot({ path: join(SHOTS, "sprint-reopened.png") });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
