// The notes workspace's smaller paths in Chromium: the editing hint, Escape leaves an
// untouched new note (which then goes), Pin to Home from the header and the
// list, the palette's pane commands and Ctrl+Enter into a new pane, and the
// phone's formatting bar.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { fixedContext, openAt } from "./taskClock";
import { accountsPastSetup } from "./signIn";
import { patient } from "../src/test/patience";

const SHOTS = resolve(import.meta.dirname, "../test-results/notes-shots");

const fixture = useAppService();

const newAccount = accountsPastSetup(fixture, "notes-ws");

const focusedLabel = (page: Page) => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? null);
const palette = (page: Page) => page.getByRole("dialog", { name: "Command palette" });

async function newNote(page: Page, title: string) {
  await page.locator("nav[aria-label=Notes]").getByRole("button", { name: "New note" }).first().click();
  await expect.poll(() => focusedLabel(page)).toBe("Note title");
  await page.keyboard.type(title);
  // Enter goes on to the text even while the editor is still loading, and the title is kept.
  await page.keyboard.press("Enter");
  await page.keyboard.type(`about ${title}`);
  await page.locator("a[data-note-row]", { hasText: title }).waitFor();
}

describe("the notes workspace", () => {
  it("leaves a new note with Escape, pins notes to Home, and runs pane commands from the palette", { timeout: patient(120_000) }, async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount(), { width: 1400, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/notes");
      const list = page.locator("nav[aria-label=Notes]");
      await newNote(page, "Zucchini");
      // The editing hint, until it is dismissed.
      const hint = page.locator("[data-hint=notes]");
      await expect.poll(() => hint.innerText()).toBe("Type [[ to link another note, /task to add a task, and drop or paste files to attach them.");
      await hint.getByRole("button", { name: "Got it" }).click();
      await hint.waitFor({ state: "detached" });
      await newNote(page, "Quince");

      // An untouched new note: Escape leaves it and it is discarded.
      await list.getByRole("button", { name: "New note" }).first().click();
      await expect.poll(() => focusedLabel(page)).toBe("Note title");
      await page.keyboard.press("Escape");
      await page.locator(".ui-toast", { hasText: "Empty note discarded" }).waitFor();
      await expect.poll(() => list.locator("a[data-note-row]", { hasText: "Untitled" }).count()).toBe(0);
      // A named one stays where it is.
      await list.locator("a[data-note-row]", { hasText: "Quince" }).click();
      await page.locator(".cm-content", { hasText: "about Quince" }).waitFor();
      await page.getByRole("textbox", { name: "Note title" }).click();
      await page.keyboard.press("Escape");
      expect(await page.getByRole("textbox", { name: "Note title" }).inputValue()).toBe("Quince");

      // Pinning from the header, unpinning from the list's menu.
      await page.getByRole("button", { name: "Pin", exact: true }).click();
      await page.getByRole("button", { name: "Pinned", exact: true }).waitFor();
      await list.locator("[data-row^='note:']", { hasText: "Quince" }).hover();
      await list.getByRole("button", { name: "Quince options" }).click();
      await page.getByRole("menuitem", { name: "Unpin from Home" }).click();
      await page.locator(".ui-toast", { hasText: "Unpinned from Home" }).waitFor();
      await page.getByRole("button", { name: "Pin", exact: true }).waitFor();

      // The palette splits the pane, then opens a note in a new pane below with Ctrl+Shift+Enter.
      await page.keyboard.press("Control+k");
      await palette(page).waitFor();
      await page.keyboard.type("split right");
      await palette(page).locator('[data-palette-item="pane:split-right"]').waitFor();
      await page.keyboard.press("Enter");
      await expect.poll(() => page.locator("section[data-pane]").count()).toBe(2);
      await page.keyboard.press("Control+k");
      await palette(page).waitFor();
      await page.keyboard.type("Zucchini");
      await palette(page).locator('[data-palette-item^="note:"]', { hasText: "Zucchini" }).first().waitFor();
      await page.keyboard.press("Control+Shift+Enter");
      await expect.poll(() => page.locator("section[data-pane]").count()).toBe(3);
      await expect.poll(() => page.locator("section.notes-pane-active .notes-pane-bar-title").textContent()).toBe("Zucchini");

      // On a phone the formatting bar shows while the text has the focus.
      await page.setViewportSize({ width: 375, height: 740 });
      const bar = page.getByRole("toolbar", { name: "Formatting" });
      await page.locator("section.notes-pane-active .cm-content").click();
      await bar.waitFor();
      await bar.getByRole("button", { name: "Bulleted list" }).click();
      await expect.poll(() => page.locator("section.notes-pane-active .cm-content").innerText()).toMatch(/^- /m);
      mkdirSync(SHOTS, { recursive: true });
      await page.screenshot({ path: join(SHOTS, "phone-format-bar.png") });
      await bar.getByRole("button", { name: "Done" }).click();
      await bar.waitFor({ state: "detached" });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
