// Routine notes in Chromium against the stand-in: a routine set to keep a
// log opens the day's section from its occurrence, once however often it is
// asked; switched to a note per occurrence from "1:1", the occurrence gets
// its own note with the previous-time line filled in.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { accountsPastSetup } from "./signIn";
import { fixedContext, openAt } from "./taskClock";

const SHOTS = resolve(import.meta.dirname, "../test-results/routine-note-shots");

const fixture = useAppService();

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const newAccount = accountsPastSetup(fixture, "routine-notes");

const sheet = (page: Page) => page.getByRole("dialog", { name: "Task" });
const weekly = (page: Page) => page.getByRole("region", { name: "Weekly" });

async function openOccurrence(page: Page, title: string): Promise<void> {
  await weekly(page).locator(".routine-row__main", { hasText: title }).click();
  await expect.poll(() => sheet(page).getByRole("textbox", { name: "Task name" }).inputValue()).toBe(title);
}

async function closeSheet(page: Page): Promise<void> {
  await sheet(page).getByRole("button", { name: "Close" }).click();
  await sheet(page).waitFor({ state: "detached" });
}

describe("routine notes", () => {
  it("opens a log's day section once, then makes each occurrence its own note from a template", async () => {
    const ctx: BrowserContext = await fixedContext(fixture.browser, fixture.server, await newAccount(), { width: 1280, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/recurring");
      await page.getByText("No routines yet").waitFor();
      await page.getByRole("button", { name: "New routine" }).click();
      const editor = page.getByRole("dialog", { name: "New routine" });
      await editor.getByRole("textbox", { name: "Name" }).fill("Standup");
      await editor.getByRole("combobox", { name: "Notes for each occurrence" }).selectOption("log");
      await editor.getByText("One note with a dated section per occurrence, newest on top.").waitFor();
      await editor.getByText("Made on first use").waitFor();
      await editor.getByRole("button", { name: "Add routine" }).click();
      await page.locator(".ui-toast", { hasText: "Routine added" }).waitFor();

      // The occurrence (today, a Wednesday) offers the day's section of the log.
      await openOccurrence(page, "Standup");
      const box = sheet(page).getByLabel("Routine note");
      await box.getByText("Standup log · Jun 11, 2025").waitFor();
      await box.getByRole("button", { name: "Open this day’s section" }).click();
      const card = sheet(page).locator("section.routine-note__card");
      await card.locator(".routine-note__title", { hasText: "Standup log" }).waitFor();
      await card.locator(".routine-note__anchor", { hasText: "Jun 11, 2025" }).waitFor();
      await card.locator(".cm-content", { hasText: "Jun 11, 2025" }).waitFor();
      await card.locator(".cm-content").click();
      await page.keyboard.press("Control+End");
      await page.keyboard.type("Shipped the beta");
      await card.locator(".cm-content", { hasText: "Shipped the beta" }).waitFor();
      await page.screenshot({ path: join(SHOTS, "log-section.png") });
      await closeSheet(page);

      // Opened again, the same section shows at once; the heading is there once.
      await openOccurrence(page, "Standup");
      await sheet(page).locator("section.routine-note__card .cm-content", { hasText: "Shipped the beta" }).waitFor();
      await sheet(page).getByRole("link", { name: "Open note" }).click();
      await page.waitForURL(/\/notes\/note-log-/);
      const body = page.locator("main .cm-content").first();
      await body.getByText("Shipped the beta").waitFor();
      expect(await body.evaluate((el) => (el.textContent ?? "").split("Jun 11, 2025").length - 1)).toBe(1);

      // Switched to a note per occurrence from "1:1" (a default template).
      await page.goto(`${fixture.server.origin}/recurring`);
      await weekly(page).getByRole("button", { name: "Edit Standup" }).click();
      const edit = page.getByRole("dialog", { name: "Edit routine" });
      await edit.getByRole("combobox", { name: "Notes for each occurrence" }).selectOption("each");
      await edit.getByText("Template: Blank note").waitFor();
      await edit.getByRole("button", { name: "Change…" }).click();
      await edit.getByRole("textbox", { name: "Find a template…" }).fill("1:1");
      await edit.getByRole("option", { name: /^1:1/ }).click();
      await edit.getByText("Template: 1:1").waitFor();
      await edit.getByRole("combobox", { name: "Notes folder" }).waitFor();
      await page.screenshot({ path: join(SHOTS, "routine-notes-field.png") });
      await edit.getByRole("button", { name: "Save" }).click();
      await edit.waitFor({ state: "detached" });

      await openOccurrence(page, "Standup");
      const own = sheet(page).getByLabel("Routine note");
      await own.getByText("A note of its own").waitFor();
      await own.getByRole("button", { name: "Create its note" }).click();
      const made = sheet(page).locator("section.routine-note__card");
      await made.locator(".routine-note__title", { hasText: "Standup · Jun 11, 2025" }).waitFor();
      await made.locator(".cm-content", { hasText: "Last time:" }).waitFor();
      const text = await made.locator(".cm-content").textContent();
      expect(text).toContain("With:");
      expect(text).toContain("Standup");
      expect(text).toMatch(/Last time:\s*—/);
      expect(text).not.toContain("{{");
      await page.screenshot({ path: join(SHOTS, "occurrence-note.png") });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
