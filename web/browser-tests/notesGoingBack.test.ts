// Going back in the notes workspace, in Chromium against the stand-in: undoing
// "New note here" returns to the note it was made after; a phone's list keeps
// its place while a note is open; a phone's pane goes back to its earlier
// note when a fresh note it held is discarded; and a history entry asking
// for a folder shows it in the list.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { fixedContext, openAt, pushRecords, type SeedRecord } from "./taskClock";
import { accountsPastSetup } from "./signIn";

const fixture = useAppService();

const newAccount = accountsPastSetup(fixture, "notes-back");

const focusedLabel = (page: Page) => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? null);
const noteIdOf = (url: string) => decodeURIComponent(/\/notes\/([^/?#]+)/.exec(url)?.[1] ?? "");

/** Writes the records into the account on the service, before any page has it. */
async function written(account: string, records: readonly SeedRecord[]): Promise<void> {
  let stamp = 0;
  const cells = records.flatMap((r) => Object.entries({ created_at: Date.now() + ++stamp, deleted_at: null, ...r.fields }).map(([f, v]) => ({ t: r.t, id: r.id, f, v })));
  await fixture.server.control("POST", "write", { account, cells });
}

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
      // The row can show before its place is written: wait for the place.
      await expect.poll(async () => { const rows = await order(); return rows.indexOf(made) > 0 && rows.indexOf(made) === rows.indexOf(lantern) + 1; }).toBe(true);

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
      // Where it was, not at the top: scrolled as far as it was left, or as far as showing the opened note's row took it.
      await expect.poll(() => list.evaluate((nav) => nav.scrollTop)).toBeGreaterThan(0);
      const inView = () =>
        list.evaluate((nav, t) => {
          const r = nav.getBoundingClientRect();
          const a = [...nav.querySelectorAll("a[data-note-row]")].find((e) => e.textContent === t)?.getBoundingClientRect();
          return !!a && a.top >= r.top && a.bottom <= r.bottom;
        }, title);
      await expect.poll(inView).toBe(true);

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

  it("shows a folder a history entry asks for: search left, the way to it opened, its row centred, focused and highlighted for a moment", async () => {
    const account = await newAccount();
    const key = (i: number) => `a${String(i).padStart(2, "0")}`;
    const records: SeedRecord[] = [];
    for (let i = 0; i < 25; i++) {
      const id = i === 12 ? "f-outer" : `f-shelf-${i}`;
      records.push({ t: "folder", id, fields: { name: i === 12 ? "Outer" : `Shelf ${key(i)}`, parent_id: null, order: key(i) } });
    }
    records.push({ t: "folder", id: "f-middle", fields: { name: "Middle", parent_id: "f-outer", order: key(0) } });
    records.push({ t: "folder", id: "f-deep", fields: { name: "Deep", parent_id: "f-middle", order: key(0) } });
    records.push({ t: "note", id: "n-deep", fields: { title: "Inside deep", folder_id: "f-deep", order: key(0) } });
    await written(account, records);
    // A short window, so the list has to scroll to the folder.
    const ctx = await fixedContext(fixture.browser, fixture.server, account, { width: 1200, height: 520 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/notes");
      const list = page.locator("nav[aria-label=Notes]");
      const folder = (id: string) => list.locator(`[data-row="folder:${id}"]`);
      const expanded = (id: string) => folder(id).locator(".notes-tree-folder-button").getAttribute("aria-expanded");
      await folder("f-deep").waitFor();
      // The person closed the way to it: Middle, then Outer.
      for (const id of ["f-middle", "f-outer"]) {
        await folder(id).locator(".notes-tree-folder-button").press("Enter");
        await expect.poll(() => expanded(id)).toBe("false");
      }
      await expect.poll(() => folder("f-deep").count()).toBe(0);
      // And is searching for something else: the reveal leaves the search.
      const search = list.getByLabel("Search notes");
      await search.fill("Shelf 03");
      await expect.poll(() => folder("f-outer").count()).toBe(0);

      // The page's clock stands still from here and is moved on by hand, so the
      // reveal's delays are measured on the clock its timers run on.
      await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
      const lit = () => list.locator('[data-row="folder:f-deep"].notes-tree-revealed').count();
      const focusedRow = () => page.evaluate(() => document.activeElement?.closest("[data-row]")?.getAttribute("data-row") ?? null);

      // Another screen's entry asks for the folder, as the import's "Open notes" does.
      await page.evaluate(() => {
        const at = (window.history.state as { idx?: number } | null)?.idx ?? 0;
        window.history.pushState({ usr: { revealFolder: "f-deep" }, key: "reveal-deep", idx: at + 1 }, "", "/notes");
        window.dispatchEvent(new PopStateEvent("popstate", { state: window.history.state }));
      });
      // Taken: the search is left, the way to the folder opened and its row highlighted.
      await expect
        .poll(async () => {
          await page.clock.runFor(1);
          return lit();
        })
        .toBe(1);
      expect(await search.inputValue()).toBe("");
      expect(await expanded("f-outer")).toBe("true");
      expect(await expanded("f-middle")).toBe("true");
      expect(await expanded("f-deep")).toBe("true");
      await list.locator("a[data-note-row]", { hasText: "Inside deep" }).waitFor();

      // Scrolled to and focused only after 60 ms.
      await page.clock.runFor(55);
      expect(await focusedRow()).not.toBe("folder:f-deep");
      await expect
        .poll(async () => {
          await page.clock.runFor(5);
          return focusedRow();
        })
        .toBe("folder:f-deep");
      // In the middle of the list.
      const place = await folder("f-deep").evaluate((el) => {
        const nav = el.closest("nav")!;
        const box = nav.getBoundingClientRect();
        const r = el.getBoundingClientRect();
        return { scrolled: nav.scrollTop, off: Math.abs(r.top + r.height / 2 - (box.top + nav.clientHeight / 2)), height: r.height };
      });
      expect(place.scrolled).toBeGreaterThan(0);
      expect(place.off).toBeLessThanOrEqual(place.height);

      // Still highlighted just before 2,400 ms have passed since it was taken, then no more; the focus stays.
      await page.clock.runFor(2400 - 60 - 15);
      expect(await lit()).toBe(1);
      await expect
        .poll(async () => {
          await page.clock.runFor(10);
          return lit();
        })
        .toBe(0);
      expect(await focusedRow()).toBe("folder:f-deep");
      await page.clock.resume();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
