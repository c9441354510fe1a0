// Dragging in the notes list in Chromium: a note onto a folder row, between
// two notes, onto a pane's left edge (a new pane), and a long hover that
// opens a closed folder; the click that ends a drag follows no link.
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

const newAccount = accountsPastSetup(fixture, "notes-drag");

async function center(page: Page, selector: string, fraction = 0.5): Promise<{ x: number; y: number }> {
  const box = (await page.locator(selector).first().boundingBox())!;
  return { x: box.x + box.width / 2, y: box.y + box.height * fraction };
}

/** Presses on the row, carries it in steps and lets go over the point. */
async function drag(page: Page, from: string, to: { x: number; y: number }, hold = 0) {
  const start = await center(page, from);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(start.x + 2, start.y + 8, { steps: 2 });
  await page.mouse.move(to.x, to.y, { steps: 8 });
  if (hold) await page.waitForTimeout(hold);
  await page.mouse.move(to.x, to.y + 1);
  await page.mouse.up();
}

const row = (kind: "note" | "folder", text: string) => `nav[aria-label=Notes] [data-row^='${kind}:']:has-text("${text}")`;

describe("dragging in the notes list", () => {
  it("files, orders and opens notes by dragging them", { timeout: patient(120_000) }, async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount(), { width: 1400, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/notes");
      const list = page.locator("nav[aria-label=Notes]");
      for (const name of ["Carrots", "Beans", "Apples"]) {
        await list.getByRole("button", { name: "New note" }).first().click();
        await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.getAttribute("aria-label"))).toBe("Note title");
        await page.keyboard.type(name);
        await page.keyboard.press("Enter");
        await page.keyboard.type(`about ${name}`);
        await list.locator("a[data-note-row]", { hasText: name }).waitFor();
      }
      await list.getByRole("button", { name: "New folder" }).click();
      await page.getByRole("textbox", { name: "Folder name" }).fill("Garden");
      await page.keyboard.press("Enter");
      await list.getByRole("button", { name: "Garden", exact: true }).waitFor();
      const url = page.url();
      const garden = page.locator(`${row("folder", "Garden")} .notes-tree-folder-button`);

      // A note dropped on the middle of a folder row goes into it.
      await drag(page, row("note", "Carrots"), await center(page, row("folder", "Garden")));
      await expect.poll(() => page.locator(row("note", "Carrots")).getAttribute("style")).toContain("padding-left: 24px");
      // The drop's click followed no link.
      expect(page.url()).toBe(url);

      // Onto the upper half of another note: before it.
      const tops = () => list.locator("[data-row^='note:']").evaluateAll((rows) => rows.filter((r) => r.getAttribute("style")?.includes("padding-left: 8px")).map((r) => r.textContent));
      await expect.poll(tops).toEqual(["Beans", "Apples"]);
      await drag(page, row("note", "Apples"), await center(page, row("note", "Beans"), 0.2));
      await expect.poll(tops).toEqual(["Apples", "Beans"]);

      // Held over a closed folder, it opens.
      await garden.click();
      await expect.poll(() => garden.getAttribute("aria-expanded")).toBe("false");
      await drag(page, row("note", "Beans"), await center(page, row("folder", "Garden")), 900);
      await expect.poll(() => garden.getAttribute("aria-expanded")).toBe("true");

      // Onto the left fifth of the pane: a new pane to the left shows it.
      const pane = (await page.locator("section[data-pane]").first().boundingBox())!;
      const start = await center(page, row("note", "Apples"));
      await page.mouse.move(start.x, start.y);
      await page.mouse.down();
      await page.mouse.move(pane.x + pane.width * 0.1, pane.y + pane.height / 2, { steps: 10 });
      await page.locator(".notes-drop-label", { hasText: "Open to the left" }).waitFor();
      mkdirSync(SHOTS, { recursive: true });
      await page.screenshot({ path: join(SHOTS, "drag-to-pane.png") });
      await page.mouse.up();
      await expect.poll(() => page.locator("section[data-pane]").count()).toBe(2);
      const leftmost = await page.locator(".notes-pane-slot").evaluateAll((slots) =>
        slots.map((s) => ({ left: parseFloat((s as HTMLElement).style.left), title: s.querySelector(".notes-pane-bar-title")?.textContent })).sort((a, b) => a.left - b.left)[0]!.title,
      );
      expect(leftmost).toBe("Apples");
      await expect.poll(() => page.locator("section.notes-pane-active .notes-pane-bar-title").textContent()).toBe("Apples");

      // Escape cancels a drag: nothing moves.
      const before = await tops();
      const s2 = await center(page, row("note", "Apples"));
      await page.mouse.move(s2.x, s2.y);
      await page.mouse.down();
      await page.mouse.move(s2.x, s2.y + 40, { steps: 5 });
      await page.keyboard.press("Escape");
      await page.mouse.up();
      expect(await tops()).toEqual(before);
      expect(await page.locator(".notes-drag-label").count()).toBe(0);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
