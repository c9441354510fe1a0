// New notes from any page in Chromium against the stand-in: the palette's
// "New note from template…" over the inbox asks for the template, then opens
// the note made on the service in the notes workspace; "Blank note" opens an
// Untitled note with its title focused, as "New note" does.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { accountsPastSetup } from "./signIn";
import { fixedContext, openAt } from "./taskClock";

const SHOTS = resolve(import.meta.dirname, "../test-results/notes-shots");

const fixture = useAppService();

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const newAccount = accountsPastSetup(fixture, "notes-anywhere");

const palette = (page: Page) => page.getByRole("dialog", { name: "Command palette" });
const chooser = (page: Page) => page.getByRole("dialog", { name: "New note from template" });
const title = (page: Page) => page.getByRole("textbox", { name: "Note title" });
const focusedLabel = (page: Page) => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.className ?? null);

async function runCommand(page: Page, query: string, label: string): Promise<void> {
  await page.keyboard.press("Control+k");
  await palette(page).waitFor();
  await page.keyboard.type(query);
  await palette(page).locator(".command-palette__label", { hasText: label }).first().click();
}

describe("new notes from any page", () => {
  it("makes a note from a template, or a blank one, from the inbox", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount(), { width: 1280, height: 800 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/inbox");
      await runCommand(page, "from template", "New note from template…");
      await chooser(page).waitFor();
      await chooser(page).getByRole("textbox", { name: "Find a template…" }).fill("meeting");
      // The default templates arrive after the first sync.
      await chooser(page).getByRole("option", { name: /Meeting notes/ }).waitFor();
      await page.screenshot({ path: join(SHOTS, "template-chooser-inbox.png") });
      await page.keyboard.press("Enter");
      await page.waitForURL(/\/notes\/[^/]+$/);
      await expect.poll(() => title(page).inputValue()).toMatch(/^Meeting notes · /);
      await expect.poll(() => page.locator(".cm-content .cm-line").first().textContent()).toMatch(/^\*\*When:\*\* /);
      await expect.poll(() => page.evaluate(() => document.activeElement?.classList.contains("cm-content") ?? false)).toBe(true);

      // "Blank note" from another page opens an Untitled note with its title focused.
      await page.locator('aside a[href="/inbox"]').click();
      await page.getByRole("heading", { level: 1, name: "Inbox" }).waitFor();
      await runCommand(page, "from template", "New note from template…");
      await chooser(page).getByRole("option", { name: "Blank note" }).click();
      await page.waitForURL(/\/notes\/[^/]+$/);
      await expect.poll(() => focusedLabel(page)).toBe("Note title");
      expect(await title(page).inputValue()).toMatch(/^Untitled/);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
