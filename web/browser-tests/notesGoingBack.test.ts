// Going back in the notes workspace, in Chromium against the stand-in: undoing
// "New note here" returns to the note it was made after; a phone's list keeps
// its place while a note is open; and a phone's
// pane goes back to its earlier note when a fresh note it held is discarded.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { fixedContext, openAt, pushRecords, type SeedRecord } from "./taskClock";
import { pastSetup } from "./signIn";

const fixture = useAppService();

let accounts = 0;
async function newAccount(): Promise<string> {
  const email = `notes-back-${process.pid}-${++accounts}@test.localhost`;
  const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email });
  await pastSetup(fixture.server, id);
  return id;
}

const focusedLabel = (page: Page) => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? null);
const noteIdOf = (url: string) => decodeURIComponent(/\/notes\/([^/?#]+)/.exec(url)?.[1] ?? "");

async function seed(page: Page, records: SeedRecord[]): Promise<void> {
  for (let i = 0; i < records.length; i += 90) await pushRecords(page, records.slice(i, i + 90));
}

describe("going back in the notes workspace", () => {
  it("undoing “New note here” returns to the note it was made after", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount(), { width: 1400, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/notes");
      const list = page.locator("nav[aria-label=Notes]");
      await list.getByRole("button", { name: "New note" }).first().click();
      await expect.poll(() => focusedLabel(page)).toBe("Note title");
      await page.keyboard.type("Lantern");
      await page.keyboard.press("Enter");
      await page.keyboard.type("about Lantern");
      await list.locator("a[data-note-row]", { hasText: "Lantern" }).waitFor();
      await expect.poll(() => noteIdOf(page.url())).not.toBe("");
      const lantern = noteIdOf(page.url());

      await list.locator("[data-row^='note:']", { hasText: "Lantern" }).hover();
      await list.getByRole("button", { name: "Lantern options" }).click();
      await page.getByRole("menuitem", { name: "New note here" }).click();
      const toast = page.locator(".ui-toast", { hasText: "New note added" });
      await toast.getByText("Under Lantern").waitFor();
      await expect.poll(() => focusedLabel(page)).toBe("Note title");
      await expect.poll(() => noteIdOf(page.url())).not.toBe(lantern);
      const made = noteIdOf(page.url());
      // Placed right after the note it was made under.
      const order = () => list.locator("a[data-note-row]").evaluateAll((rows) => rows.map((r) => r.getAttribute("data-note-row")));
      await expect.poll(async () => (await order()).indexOf(made)).toBeGreaterThan(0);
      expect((await order()).indexOf(made)).toBe((await order()).indexOf(lantern) + 1);

      await toast.getByRole("button", { name: "Undo" }).click();
      await expect.poll(() => noteIdOf(page.url())).toBe(lantern);
      await page.locator("section.notes-pane-active .cm-content", { hasText: "about Lantern" }).waitFor();
      await expect.poll(() => list.locator(`a[data-note-row="${made}"]`).count()).toBe(0);
      expect(await page.getByText("This note is in the trash").count()).toBe(0);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("on a phone, keeps the list's place while a note is open and takes a pane back from a discarded new note", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount(), { width: 390, height: 800 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/today");
      const records: SeedRecord[] = [];
      for (let i = 0; i < 60; i++) {
        const n = String(i).padStart(2, "0");
        records.push({ t: "note", id: `pn-${n}`, fields: { title: `Page ${n}`, folder_id: null, order: `a${n}` } });
      }
      await seed(page, records);
      await page.goto(`${fixture.server.origin}/notes`);
      const list = page.locator("nav[aria-label=Notes]");
      await list.locator("a[data-note-row]", { hasText: "Page 59" }).waitFor();

      // Scrolled down, a note opens; coming back finds the list where it was.
      await list.evaluate((nav) => (nav.scrollTop = 900));
      await expect.poll(() => list.evaluate((nav) => nav.scrollTop)).toBeGreaterThan(0);
      const kept = await list.evaluate((nav) => nav.scrollTop);
      // A row in view there, in the middle of the list.
      const title = await list.evaluate((nav) => {
        const r = nav.getBoundingClientRect();
        return document.elementFromPoint(r.left + 40, r.top + r.height / 2)?.closest("a[data-note-row]")?.textContent ?? "";
      });
      expect(title).toMatch(/^Page \d\d$/);
      await list.locator("a[data-note-row]", { hasText: title }).click();
      await expect.poll(() => page.getByRole("textbox", { name: "Note title" }).inputValue()).toBe(title);
      expect(await list.count()).toBe(0);
      expect(await page.locator(".notes-pane-body").evaluate((el) => el.scrollTop)).toBe(0);
      await page.goBack();
      await list.locator("a[data-note-row]", { hasText: title }).waitFor();
      await expect.poll(() => list.evaluate((nav) => nav.scrollTop)).toBe(kept);

      // A new note made while the pane held that note, then left untouched: the pane has it again.
      await list.getByRole("button", { name: "New note" }).first().click();
      await expect.poll(() => focusedLabel(page)).toBe("Note title");
      await page.goBack();
      await page.locator(".ui-toast", { hasText: "Empty note discarded" }).waitFor();
      await expect.poll(() => list.locator('[data-row^="note:"][aria-current="page"] a[data-note-row]').textContent()).toBe(title);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
