// The notes workspace in Chromium against the stand-in: a new note opens
// with its title focused, typing keeps, Mod+\ splits the pane, a divider
// moves, the layout and what was just typed survive a reload, and a phone
// shows the list alone.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import * as Y from "yjs";
import { useAppService } from "./fixture";
import { fixedContext, openAt, pushRecords, type SeedRecord } from "./taskClock";
import { accountsPastSetup } from "./signIn";
import { storedRows, synced } from "./waits";

const SHOTS = resolve(import.meta.dirname, "../test-results/notes-shots");

const fixture = useAppService();

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const newAccount = accountsPastSetup(fixture, "notes");

const panes = (page: Page) => page.locator("section[data-pane]");
// The default templates the account gets after its first sync, in their own folder.
const DEFAULT_TEMPLATES = ["Meeting notes", "Sprint planning", "Sprint retro", "1:1", "Weekly review", "Daily journal", "Workout log", "Project brief"];
const title = (page: Page) => page.getByRole("textbox", { name: "Note title" });

const bytes = (value: unknown): Uint8Array => (value instanceof Uint8Array ? value : new Uint8Array(Object.values(value as Record<string, number>)));

/** A note's body text as stored: its state and the updates appended since. */
async function storedBodyText(page: Page, database: string, id: string): Promise<string> {
  const state = (await storedRows(page, database, "states", id)) as { state: unknown } | undefined;
  const log = ((await storedRows(page, database, "updates")) as { id: string; update: unknown }[] | undefined) ?? [];
  const doc = new Y.Doc();
  if (state) Y.applyUpdate(doc, bytes(state.state));
  for (const row of log) if (row.id === id) Y.applyUpdate(doc, bytes(row.update));
  return doc.getText("body").toString();
}

describe("the notes page", () => {
  it("makes a note, splits, moves a divider and keeps the layout over a reload", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount(), { width: 1400, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/notes");
      await page.getByRole("heading", { level: 1, name: "Notes" }).waitFor();
      await page.locator("nav[aria-label=Notes]").getByRole("button", { name: "New note" }).first().click();
      await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.getAttribute("aria-label"))).toBe("Note title");
      expect(await title(page).inputValue()).toBe("Untitled");
      await page.keyboard.type("Garden plan");
      await page.keyboard.press("Enter");
      await page.keyboard.type("Plant the beans");
      await expect.poll(() => page.url()).toMatch(/\/notes\/[^/]+$/);
      const noteUrl = page.url();
      await page.locator(".cm-content").getByText("Plant the beans").waitFor();
      await page.locator("a[data-note-row]", { hasText: "Garden plan" }).waitFor();

      await page.locator(".cm-content").click();
      await page.keyboard.press("Control+\\");
      await expect.poll(() => panes(page).count()).toBe(2);
      const divider = page.getByRole("separator");
      await expect.poll(() => divider.getAttribute("aria-valuenow")).toBe("50");
      const box = (await divider.boundingBox())!;
      await page.mouse.move(box.x + box.width / 2, box.y + 200);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width / 2 + 2, box.y + 200);
      // Under the 3 px threshold nothing moves.
      await page.mouse.move(box.x + box.width / 2 - 150, box.y + 200, { steps: 5 });
      await page.mouse.up();
      const moved = Number(await divider.getAttribute("aria-valuenow"));
      expect(moved).toBeLessThan(40);
      await page.screenshot({ path: join(SHOTS, "two-panes.png") });

      await synced(page);
      await page.reload();
      await page.getByRole("heading", { level: 1, name: "Notes" }).waitFor();
      await expect.poll(() => panes(page).count()).toBe(2);
      expect(Number(await page.getByRole("separator").getAttribute("aria-valuenow"))).toBe(moved);
      await page.locator(".cm-content", { hasText: "Plant the beans" }).first().waitFor();

      // An untouched new note goes again once no pane shows it.
      await page.locator("nav[aria-label=Notes]").getByRole("button", { name: "New note" }).first().click();
      await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.value)).toMatch(/^Untitled/);
      await page.locator("a[data-note-row]", { hasText: "Untitled" }).waitFor();
      await page.locator("section.notes-pane-active").getByRole("button", { name: "Close pane" }).click();
      await page.locator(".ui-toast", { hasText: "Empty note discarded" }).waitFor();
      await expect.poll(() => page.locator("a[data-note-row]", { hasText: "Untitled" }).count()).toBe(0);
      expect(errors).toEqual([]);

      // A phone shows the list alone on /notes, and one pane on a note.
      await page.setViewportSize({ width: 375, height: 740 });
      await page.goto(`${fixture.server.origin}/notes`);
      await page.locator("a[data-note-row]", { hasText: "Garden plan" }).waitFor();
      expect(await panes(page).count()).toBe(0);
      await page.goto(noteUrl);
      await expect.poll(() => panes(page).count()).toBe(1);
      await page.screenshot({ path: join(SHOTS, "phone-note.png") });
    } finally {
      await ctx.close();
    }
  });

  it("keeps what was typed a moment before a reload, in the editor and in the search, with the body's exchange failing", async () => {
    const account = await newAccount();
    const ctx = await fixedContext(fixture.browser, fixture.server, account, { width: 1400, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/notes");
      await page.getByRole("heading", { level: 1, name: "Notes" }).waitFor();
      // Only what the page stored itself can come back.
      await ctx.route("**/notes/*/sync", (route) => route.abort());
      await page.locator("nav[aria-label=Notes]").getByRole("button", { name: "New note" }).first().click();
      await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.getAttribute("aria-label"))).toBe("Note title");
      await page.keyboard.type("Bean diary");
      await page.keyboard.press("Enter");
      await page.keyboard.type("Sown today.");
      await expect.poll(() => page.url()).toMatch(/\/notes\/[^/]+$/);
      await page.locator(".cm-content").getByText("Sown today.").waitFor();
      // Keys typed into the open note are appended to its stored body one save at a time;
      // the reload comes before they are folded into one state (2 s of quiet).
      await page.keyboard.type(" Sprouted zucchini");
      const docs = `hollyvane-docs@${account}`;
      const noteId = decodeURIComponent(page.url().split("/").pop()!);
      await expect.poll(() => storedBodyText(page, docs, noteId)).toBe("Sown today. Sprouted zucchini");
      await page.reload();
      await page.locator(".cm-content").getByText("Sown today. Sprouted zucchini").waitFor();
      await page.locator(".notes-tree-search").fill("zucchini");
      await page.locator(".notes-tree-results a", { hasText: "Bean diary" }).waitFor();
      // Once the note rests its updates are folded into one stored state, text and all.
      await expect.poll(async () => ((await storedRows(page, docs, "updates")) as unknown[] | undefined)?.length ?? 0, { timeout: 15_000 }).toBe(0);
      const metas = (await storedRows(page, docs, "meta")) as { text: string }[];
      expect(metas.map((m) => m.text)).toContain("Sown today. Sprouted zucchini");
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("searches as the query grows and shrinks, and finds words typed into a note after its search began", async () => {
    const account = await newAccount();
    const ctx = await fixedContext(fixture.browser, fixture.server, account, { width: 1400, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/notes");
      await page.getByRole("heading", { level: 1, name: "Notes" }).waitFor();
      await page.locator("nav[aria-label=Notes]").getByRole("button", { name: "New note" }).first().click();
      await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.getAttribute("aria-label"))).toBe("Note title");
      await page.keyboard.type("Bean diary");
      await page.keyboard.press("Enter");
      await page.keyboard.type("Sown today.");
      await page.locator(".cm-content").getByText("Sown today.").waitFor();
      const search = page.locator(".notes-tree-search");
      const results = page.locator(".notes-tree-results a");
      const none = page.locator("nav[aria-label=Notes]").getByText("No matching notes");
      // Each key narrows the last results; taking one back widens them again.
      await search.click();
      await page.keyboard.type("sow", { delay: 40 });
      await expect.poll(() => results.allTextContents()).toEqual([expect.stringContaining("Bean diary")]);
      await page.keyboard.type("x");
      await none.waitFor();
      await page.keyboard.press("Backspace");
      await results.filter({ hasText: "Bean diary" }).waitFor();
      // A word the search turned the note away for, typed into the note afterwards, finds it.
      await search.fill("zucc");
      await none.waitFor();
      await page.locator(".cm-content").click();
      await page.keyboard.press("End");
      await page.keyboard.type(" Sprouted zucchini");
      await results.filter({ hasText: "Bean diary" }).waitFor();
      await search.click();
      await page.keyboard.press("End");
      await page.keyboard.type("hi", { delay: 40 });
      await expect.poll(() => results.allTextContents()).toEqual([expect.stringContaining("zucchini")]);
      await page.keyboard.type("q");
      await none.waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("reads /task with quick add, completes from the chip, restores a trashed link target and offers phones the pane menu", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount(), { width: 1400, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/notes");
      const list = page.locator("nav[aria-label=Notes]");
      const body = page.locator(".cm-content");
      const newNote = async (name: string) => {
        await list.getByRole("button", { name: "New note" }).first().click();
        await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.getAttribute("aria-label"))).toBe("Note title");
        await page.keyboard.type(name);
        await page.keyboard.press("Enter");
      };

      // A note that goes to the trash, to link to later.
      await newNote("Old plan");
      await page.keyboard.type("old text");
      await list.locator("a[data-note-row]", { hasText: "Old plan" }).waitFor();
      await page.getByRole("button", { name: "Note options" }).click();
      await page.getByRole("menuitem", { name: "Delete note" }).click();
      await page.locator(".ui-toast", { hasText: "Note deleted" }).waitFor();
      await expect.poll(() => list.locator("a[data-note-row]", { hasText: "Old plan" }).count()).toBe(0);

      await newNote("Errands");
      await page.keyboard.type("Buy milk");
      await page.keyboard.press("Enter");
      await page.keyboard.type("/task call Ann tomorrow p1");
      await body.locator(".cm-task-preview", { hasText: "→ Tomorrow · P1 · Enter adds it" }).waitFor();
      await page.keyboard.press("Enter");
      const chip = body.locator(".cm-task-chip", { hasText: "call Ann" });
      await chip.waitFor();
      expect(await chip.locator(".cm-task-due").innerText()).toBe("Tomorrow");
      expect(await chip.locator(".cm-task-check").innerText()).toBe("!!");
      // The task sits on its own line under the text, and the panel lists it under its parsed title.
      const lines = await body.locator(".cm-line").allInnerTexts();
      expect(lines[0]).toBe("Buy milk");
      expect(lines[1]).toContain("call Ann");
      expect(lines[1]).not.toContain("Buy");
      await page.getByRole("region", { name: "Tasks" }).getByRole("button", { name: "call Ann", exact: true }).waitFor();

      // Completed from its chip, the chip is drawn done at once.
      await chip.getByRole("button", { name: "Complete" }).click();
      await expect.poll(() => chip.getAttribute("class")).toContain("done");
      expect(await chip.locator(".cm-task-title").evaluate((el) => getComputedStyle(el).textDecorationLine)).toContain("line-through");

      // A link to the trashed note opens it in the trash, where it can be restored.
      await page.keyboard.press("Control+End");
      await page.keyboard.press("Enter");
      await page.keyboard.insertText("See [[Old plan]]");
      await page.keyboard.press("Enter");
      await page.keyboard.type("end");
      await body.locator(".cm-wikilink", { hasText: "Old plan" }).click();
      const pane = page.locator("section[data-pane]");
      await pane.getByText("This note is in the trash").waitFor();
      await pane.getByRole("button", { name: "Restore it" }).click();
      await expect.poll(() => title(page).inputValue()).toBe("Old plan");
      await list.locator("a[data-note-row]", { hasText: "Old plan" }).waitFor();
      const oldPlan = page.url();

      // A phone opens a copy in a new pane from its pane menu, switches between the panes and closes one.
      await page.setViewportSize({ width: 390, height: 800 });
      await page.goto(oldPlan);
      await title(page).waitFor();
      await page.getByRole("button", { name: "View and panes" }).click();
      await page.getByRole("menuitem", { name: "Open a copy in a new pane" }).click();
      await page.getByRole("button", { name: "Panes (2)" }).click();
      expect(await page.getByRole("menuitemcheckbox", { name: /^Old plan/ }).count()).toBe(2);
      await page.getByRole("menuitem", { name: "Close this pane" }).click();
      await page.getByRole("button", { name: "View and panes" }).waitFor();
      expect(await title(page).inputValue()).toBe("Old plan");
      await page.screenshot({ path: join(SHOTS, "phone-pane-menu.png") });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("tidies away an untouched new note left by an earlier visit as the app starts, on any page", async () => {
    const account = await newAccount();
    const ctx = await fixedContext(fixture.browser, fixture.server, account, { width: 1400, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/notes");
      await page.locator("nav[aria-label=Notes]").getByRole("button", { name: "New note" }).first().click();
      await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.value)).toMatch(/^Untitled/);
      // Kept on this device before the page goes, with no leaving of it on the notes page.
      await expect.poll(() => storedNoteTitles(page, `hollyvane@${account}`)).toContain("Untitled");

      await page.goto(`${fixture.server.origin}/trash`);
      await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
      await page.locator("main [data-trash-row]", { hasText: "Untitled" }).waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("files a note into a new folder, moves it by keys, and undoes a folder's deletion", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount(), { width: 1400, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/notes");
      const list = page.locator("nav[aria-label=Notes]");
      const toast = (text: string) => page.locator(".ui-toast", { hasText: text });
      for (const name of ["Beans", "Apples"]) {
        await list.getByRole("button", { name: "New note" }).first().click();
        await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.getAttribute("aria-label"))).toBe("Note title");
        await page.keyboard.type(name);
        await page.keyboard.press("Enter");
        await page.keyboard.type(`about ${name}`);
        await list.locator("a[data-note-row]", { hasText: name }).waitFor();
      }
      // The notes typed here, apart from the default templates whenever they arrive.
      const rows = async () => (await list.locator("a[data-note-row]").allInnerTexts()).filter((t) => !DEFAULT_TEMPLATES.includes(t));
      expect(await rows()).toEqual(["Beans", "Apples"]);

      // Sorted by name, then a key move switches to manual order in the order shown.
      await list.getByRole("button", { name: /^Sort: / }).click();
      await page.getByRole("menuitemcheckbox", { name: /Name \(A–Z\)/ }).click();
      await expect.poll(rows).toEqual(["Apples", "Beans"]);
      await list.locator("a[data-note-row]", { hasText: "Beans" }).focus();
      await page.keyboard.press("Alt+ArrowUp");
      await toast("Now in manual order").waitFor();
      await expect.poll(rows).toEqual(["Beans", "Apples"]);
      await expect.poll(() => list.getByRole("button", { name: /^Sort: / }).innerText()).toBe("Sort: Manual");

      await list.getByRole("button", { name: "New folder" }).click();
      await page.getByRole("textbox", { name: "Folder name" }).fill("Garden");
      await page.keyboard.press("Enter");
      await list.getByRole("button", { name: "Garden", exact: true }).waitFor();
      await list.locator("[data-row^='note:']", { hasText: "Apples" }).hover();
      await list.getByRole("button", { name: "Apples options" }).click();
      await page.getByRole("menuitemcheckbox", { name: "Garden" }).click();
      // Still under the first move's notice: the two join.
      await toast("Beans, Apples moved; the rest stay as they were shown.").waitFor();
      await expect.poll(() => list.locator("[data-row^='note:']", { hasText: "Apples" }).getAttribute("style")).toContain("padding-left: 24px");
      await page.screenshot({ path: join(SHOTS, "tree-folder.png") });

      // A task added under the note shows in its list and in its text.
      const pane = page.locator("section[data-pane]").first();
      await pane.getByRole("textbox", { name: "Add a task to this note" }).fill("Water the apples");
      await page.keyboard.press("Enter");
      await pane.getByRole("region", { name: "Tasks" }).getByRole("button", { name: "Water the apples" }).waitFor();
      await pane.locator(".cm-content", { hasText: "Water the apples" }).waitFor();
      // On a line of its own, not glued to the text before it.
      expect(await pane.locator(".cm-line").allInnerTexts()).toEqual(["about Apples", expect.stringContaining("Water the apples")]);
      await pane.getByRole("combobox", { name: "Folder" }).selectOption({ label: "Garden" });

      await list.getByRole("button", { name: "Garden options" }).click();
      await page.getByRole("menuitem", { name: "Delete" }).click();
      await toast("Folder deleted").getByRole("button", { name: "Undo" }).click();
      await list.locator("a[data-note-row]", { hasText: "Apples" }).waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("makes a note from a template on the service, filled in", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount(), { width: 1400, height: 900 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/notes");
      const list = page.locator("nav[aria-label=Notes]");
      await list.getByRole("button", { name: "New note" }).first().click();
      await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.getAttribute("aria-label"))).toBe("Note title");
      await page.keyboard.type("Standup");
      await page.keyboard.press("Enter");
      await page.keyboard.type("When: {{weekday}} {{previous}}");
      await page.getByRole("button", { name: "Note options" }).click();
      await page.getByRole("menuitem", { name: "Use as template" }).click();
      await page.getByRole("button", { name: "Note options" }).click();
      await page.getByRole("menuitem", { name: "New note from this template" }).click();
      await expect.poll(() => title(page).inputValue()).toMatch(/^Standup · /);
      const body = page.locator(".cm-content");
      await body.getByText(/^When: \w+day —$/).waitFor();
      expect(await body.innerText()).not.toContain("{{");

      // The same through the picker, from the list's templates view.
      await list.getByRole("button", { name: "Show templates" }).click();
      await list.getByRole("button", { name: "New note from template…" }).click();
      await page.getByRole("textbox", { name: "Find a template…" }).fill("stand");
      await page.keyboard.press("Enter");
      await expect.poll(() => title(page).inputValue()).toMatch(/^Standup · .* 2$/);
      await page.screenshot({ path: join(SHOTS, "from-template.png") });

      // The default templates arrive after the first sync; "Meeting notes" is filled in like any other.
      await list.locator("a[data-note-row]", { hasText: "Meeting notes" }).waitFor();
      await list.getByRole("button", { name: "Show templates" }).click();
      await list.getByRole("button", { name: "New note from template…" }).click();
      await page.getByRole("textbox", { name: "Find a template…" }).fill("meeting");
      await page.keyboard.press("Enter");
      await expect.poll(() => title(page).inputValue()).toMatch(/^Meeting notes · /);
      await expect.poll(() => page.locator(".cm-content .cm-line").first().textContent()).toMatch(/^\*\*When:\*\* \w+ \d+, 2025, /);
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("draws a long list around the view, and scrolls to its end and to a moved row", async () => {
    const ctx = await fixedContext(fixture.browser, fixture.server, await newAccount(), { width: 1280, height: 800 });
    try {
      const { page, errors } = await openAt(ctx, fixture.server.origin, "/inbox");
      const seeded: SeedRecord[] = [{ t: "folder", id: "f-long", fields: { name: "Long", parent_id: null, order: "a" } }];
      for (let i = 0; i < 400; i++) {
        seeded.push({ t: "note", id: `long-${i}`, fields: { title: `Entry ${String(i).padStart(3, "0")}`, folder_id: "f-long", order: `a${String(i).padStart(4, "0")}` } });
      }
      for (let i = 0; i < seeded.length; i += 90) await pushRecords(page, seeded.slice(i, i + 90));
      await page.locator('aside a[href="/notes"]').click();
      const list = page.locator("nav[aria-label=Notes]");
      await list.locator("a[data-note-row]", { hasText: "Entry 000" }).waitFor();
      const drawn = () => list.locator("a[data-note-row^='long-']").count();
      await expect.poll(drawn).toBeGreaterThan(10);
      expect(await drawn()).toBeLessThan(150);

      // Scrolled to the end, the last rows are drawn and the first are not.
      await list.evaluate((nav) => (nav.scrollTop = nav.scrollHeight));
      await list.locator("a[data-note-row]", { hasText: "Entry 399" }).waitFor();
      expect(await list.locator("a[data-note-row]", { hasText: "Entry 000" }).count()).toBe(0);
      await page.screenshot({ path: join(SHOTS, "long-list-end.png") });

      // Back at the top, a key move keeps the moved row drawn and focused.
      await list.evaluate((nav) => (nav.scrollTop = 0));
      const first = list.locator("a[data-note-row]", { hasText: "Entry 000" });
      await first.focus();
      await page.keyboard.press("Alt+ArrowDown");
      await expect.poll(() => page.evaluate(() => document.activeElement?.textContent ?? "")).toBe("Entry 000");
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});

/** The titles of the notes the page's IndexedDB replica holds. */
async function storedNoteTitles(page: Page, database: string): Promise<unknown[]> {
  const cells = ((await storedRows(page, database, "cells")) ?? []) as { t: string; f: string; v: unknown }[];
  return cells.filter((c) => c.t === "note" && c.f === "title").map((c) => c.v);
}
