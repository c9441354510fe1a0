// Home and Capture in Chromium against the stand-in: the default widgets of
// a fresh account placed on the grid's width as it changes, the navigation's
// counts once Home is drawn, adding a board snapshot, a title-bar drag that
// survives a reload and shows in a second browser, removing with Undo, a
// pinned note's checkbox reaching the stand-in, the phone's Move up, What next and the
// weekly boss with ADHD mode on, and Capture's prefilled task and saved note
// with its [[ completion. Screenshots land in test-results/home-shots.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { accountsPastSetup } from "./signIn";
import { fixedContext, openAt } from "./taskClock";

const SHOTS = resolve(import.meta.dirname, "../test-results/home-shots");

const fixture = useAppService();

beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

const newAccount = accountsPastSetup(fixture, "home");

const context = (account: string, width?: number) => fixedContext(fixture.browser, fixture.server, account, width ? { width, height: 800 } : {});
const open = (ctx: BrowserContext, path: string) => openAt(ctx, fixture.server.origin, path);
const widget = (page: Page, type: string) => page.locator(`main section.home-widget[data-widget-type="${type}"]`);
const cellOf = (page: Page, type: string) => page.locator(".home-grid__cell", { has: page.locator(`section.home-widget[data-widget-type="${type}"]`) });

async function storedWidgets(account: string): Promise<{ id: string; type: string; x: number; y: number; w: number; h: number }[] | null> {
  const { cells } = await fixture.server.control<{ cells: { t: string; id: string; f: string; v: unknown }[] }>("GET", `cells?account=${account}`);
  const cell = cells.find((c) => c.t === "setting" && c.id === "home" && c.f === "widgets");
  return (cell?.v as never) ?? null;
}

/** Polls `read` until `ok`; half a minute only catches a value that never comes. */
async function until<T, S extends T = T>(read: () => Promise<T>, ok: ((v: T) => v is S) | ((v: T) => boolean), what: string): Promise<S> {
  for (const deadline = Date.now() + 30_000; Date.now() < deadline; ) {
    const v = await read();
    if (ok(v)) return v as S;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}`);
}

async function box(page: Page, type: string) {
  const b = await cellOf(page, type).boundingBox();
  if (!b) throw new Error(`no ${type} widget`);
  return b;
}

describe("home", () => {
  it("shows the defaults, adds a board, drags, syncs the layout and undoes a removal", async () => {
    const account = await newAccount();
    const ctx = await context(account);
    try {
      const { page, errors } = await open(ctx, "/home");
      await page.getByRole("heading", { name: "Home", level: 1 }).waitFor();
      await widget(page, "tasks").getByRole("heading", { name: "Today" }).waitFor();
      await widget(page, "agenda").getByRole("heading", { name: "Agenda: next 3 days" }).waitFor();
      await widget(page, "note").getByRole("heading", { name: "Pin a note" }).waitFor();
      // ADHD mode is off: the fourth default, the game's "What next?", keeps its place and says how to turn the mode on.
      const next = widget(page, "next");
      await next.getByText("ADHD mode is off").waitFor();
      await next.getByText("Suggestions for what to do next show once it’s on.").waitFor();
      expect(await next.getByRole("link", { name: "Settings" }).getAttribute("href")).toBe("/settings#adhd-mode");
      expect(await page.locator("main section.home-widget").count()).toBe(4);
      await widget(page, "tasks").getByText("Nothing due today").waitFor();
      await page.screenshot({ path: join(SHOTS, "defaults.png"), fullPage: true });

      await page.getByRole("button", { name: "Add widget" }).first().click();
      // The game's widgets aren't offered while ADHD mode is off.
      await expect(page.getByRole("menuitem").evaluateAll((items) => items.map((e) => (e as HTMLElement).innerText.trim()))).resolves.toEqual([
        "Pinned note",
        "Task list",
        "Agenda",
        "Board snapshot",
      ]);
      await page.getByRole("menuitem", { name: "Board snapshot" }).click();
      const board = widget(page, "board");
      await board.getByRole("button", { name: "Done" }).waitFor();
      const boardBox = await box(page, "board");
      const noteBox = await box(page, "note");
      expect(boardBox.y).toBeGreaterThan(noteBox.y + noteBox.height - 1);
      await board.getByRole("button", { name: "Done" }).click();
      await board.getByText("To do").waitFor();
      const stored = await until(() => storedWidgets(account), (v) => v !== null && v.length === 5, "the new board in the stored layout");
      expect(stored!.map((w) => w.type)).toEqual(["tasks", "agenda", "note", "next", "board"]);

      // Drag the Today list by its title bar one half of the grid to the right: the agenda gives way below it.
      await widget(page, "tasks").locator("header").scrollIntoViewIfNeeded();
      const today = await box(page, "tasks");
      const agenda = await box(page, "agenda");
      const bar = widget(page, "tasks").locator("header");
      const start = { x: today.x + 40, y: today.y + 16 };
      await page.mouse.move(start.x, start.y);
      await page.mouse.down();
      await page.mouse.move(start.x + (agenda.x - today.x) / 2, start.y + 5, { steps: 4 });
      await page.mouse.move(start.x + (agenda.x - today.x), start.y + 5, { steps: 4 });
      await page.locator(".home-grid__landing").waitFor();
      await page.screenshot({ path: join(SHOTS, "dragging.png"), fullPage: true });
      await page.mouse.up();
      await expect(bar.getAttribute("title")).resolves.toBe("Drag to move");
      const after = await until(
        () => storedWidgets(account),
        (v) => v?.find((w) => w.type === "tasks")?.x === 6,
        "the moved list in the stored layout",
      );
      expect(after?.find((w) => w.type === "tasks")).toMatchObject({ x: 6, y: 0 });
      expect(after?.find((w) => w.type === "agenda")).toMatchObject({ x: 6, y: 8 });
      // The click that ended the drag opened nothing.
      expect(page.url()).toMatch(/\/home$/);

      await page.reload();
      await widget(page, "tasks").waitFor();
      const moved = await box(page, "tasks");
      expect(moved.x).toBeGreaterThan(agenda.x - 5);
      const second = await context(account);
      try {
        const other = await open(second, "/home");
        await widget(other.page, "board").waitFor();
        // The synced layout can land after the defaults are drawn; cells glide there for 150 ms.
        await until(() => box(other.page, "tasks"), (b) => b.x > agenda.x - 5, "the moved list on the second device");
        expect(other.errors).toEqual([]);
      } finally {
        await second.close();
      }

      await widget(page, "board").getByRole("button", { name: "Widget menu" }).click();
      await page.getByRole("menuitem", { name: "Remove from home" }).click();
      await page.locator(".ui-toast", { hasText: "Widget removed" }).getByRole("button", { name: "Undo" }).click();
      await widget(page, "board").waitFor();
      await until(() => storedWidgets(account), (v) => v?.some((w) => w.type === "board") === true, "the board back in the stored layout");
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("places the widgets on the grid's width and counts the navigation once Home is drawn", async () => {
    const account = await newAccount();
    const fields = (t: string, id: string, f: Record<string, unknown>) =>
      Object.entries({ created_at: 1, deleted_at: null, ...f }).map(([name, v]) => ({ t, id, f: name, v }));
    await fixture.server.control("POST", "write", {
      account,
      cells: [
        ...fields("project", "p-garden", { name: "Garden", order: "a" }),
        ...fields("task", "t1", { title: "Buy seeds", project_id: "p-garden", order: "a0", done: false }),
        ...fields("task", "t2", { title: "Dig beds", project_id: "p-garden", order: "a1", done: false }),
        ...fields("task", "t3", { title: "Water", project_id: "p-garden", order: "a2", done: true }),
        ...fields("task", "t4", { title: "Call the plumber", project_id: null, order: "a0", done: false, due: "2025-06-11" }),
        ...fields("task", "t5", { title: "Renew passport", project_id: null, order: "a1", done: false }),
      ],
    });
    const ctx = await context(account, 1180);
    try {
      const { page, errors } = await open(ctx, "/home");
      await widget(page, "tasks").getByText("Call the plumber").waitFor();
      // The counts come a frame after the first paint, and then all of them.
      const count = (label: string) => page.locator("aside .nav-item", { has: page.getByText(label, { exact: true }) }).locator(".nav-count");
      await expect.poll(() => count("Inbox").textContent()).toBe("2");
      await expect(count("Today").textContent()).resolves.toBe("1");
      await expect(page.locator('aside li[data-project="p-garden"] .nav-count').textContent()).resolves.toBe("2");

      // Each default cell lies where the 12-column geometry puts it across the grid's width, and follows a new width.
      const defaults: Record<string, [x: number, y: number, w: number, h: number]> = {
        "default-today": [0, 0, 6, 8],
        "default-agenda": [6, 0, 6, 8],
        "default-note": [0, 8, 6, 7],
        "default-next": [6, 8, 6, 7],
      };
      const check = async () => {
        // Cells glide for 150 ms after a change.
        await page.waitForTimeout(300);
        const grid = (await page.locator(".home-grid").boundingBox())!;
        const column = (grid.width - 11 * 12) / 12;
        const cells = await page.$$eval(".home-grid__cell", (els) =>
          els.map((e) => {
            const r = e.getBoundingClientRect();
            return { id: e.getAttribute("data-widget-id")!, box: [r.left, r.top, r.width, r.height] };
          }),
        );
        expect(cells.map((c) => c.id).sort()).toEqual(Object.keys(defaults).sort());
        for (const { id, box } of cells) {
          const [x, y, w, h] = defaults[id]!;
          const want = [grid.x + x * (column + 12), grid.y + y * 52, w * column + (w - 1) * 12, h * 40 + (h - 1) * 12];
          box.forEach((v, i) => expect(Math.abs(v - want[i]!), `${id} ${box.join()} vs ${want.join()}`).toBeLessThan(1));
        }
      };
      await check();
      await page.setViewportSize({ width: 1400, height: 800 });
      await check();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("captures a prefilled task, then a note that Home pins and ticks", async () => {
    const account = await newAccount();
    const project = (f: string, v: unknown) => ({ t: "project", id: "p-family", f, v });
    await fixture.server.control("POST", "write", {
      account,
      cells: [project("name", "Family"), project("order", "a"), project("created_at", 1), project("deleted_at", null)],
    });
    const ctx = await context(account);
    try {
      const { page, errors } = await open(ctx, "/capture?title=Read%20this&url=https://x.test");
      const taskBox = page.getByRole("textbox", { name: "New task" });
      await expect(taskBox.inputValue()).resolves.toBe("Read this https://x.test");
      await taskBox.press("Enter");
      const status = page.locator(".capture-status");
      await status.getByRole("link", { name: "Read this https://x.test" }).waitFor();
      await expect(status.innerText()).resolves.toMatch(/^Saved Read this https:\/\/x\.test · Inbox/);
      expect(new URL(page.url()).search).toBe("");
      await expect(taskBox.inputValue()).resolves.toBe("");
      // "#" offers the projects; Enter takes the one chosen.
      await taskBox.fill("Call mom #Fa");
      await page.getByRole("listbox", { name: "Projects" }).getByRole("option", { name: "Family" }).waitFor();
      await taskBox.press("Enter");
      await expect(taskBox.inputValue()).resolves.toBe("Call mom #Family ");
      await taskBox.fill("");
      // Enter with nothing quick add can read saves nothing.
      await taskBox.press("Enter");
      await expect(status.innerText()).resolves.not.toContain("2 saved");

      await page.getByRole("radio", { name: "Note" }).click();
      expect(new URL(page.url()).searchParams.get("type")).toBe("note");
      const noteBox = page.getByRole("textbox", { name: "New note" });
      await noteBox.fill("Shopping\n- [ ] milk\nsee [[Sho");
      await page.screenshot({ path: join(SHOTS, "capture-note.png"), fullPage: true });
      await noteBox.press("Escape");
      await noteBox.press("Control+Enter");
      await page.getByText("Saved note").waitFor();
      await page.getByRole("button", { name: "Open note" }).waitFor();
      await page.screenshot({ path: join(SHOTS, "capture-done.png"), fullPage: true });

      // The first [[ completion: the saved note is listed.
      await page.getByRole("button", { name: "Capture another" }).click();
      await noteBox.fill("Next\n[[Sh");
      await noteBox.press("End");
      await noteBox.type("o");
      await page.getByRole("listbox", { name: "Link a note" }).getByRole("option", { name: "Shopping" }).waitFor();
      await noteBox.press("Enter");
      await expect(noteBox.inputValue()).resolves.toBe("Next\n[[Shopping]]");

      await page.goto(`${fixture.server.origin}/home`);
      const note = widget(page, "note");
      await note.getByRole("textbox", { name: "Search notes to pin…" }).fill("shop");
      await note.getByRole("button", { name: "Shopping" }).click();
      const box1 = note.getByRole("checkbox", { name: "milk" });
      await box1.waitFor();
      const id = await until(
        async () => ((await storedWidgets(account))?.find((w) => w.type === "note") as { config?: { note_id?: string } } | undefined)?.config?.note_id,
        (v) => typeof v === "string",
        "the pinned note",
      );
      const body = await fixture.server.control<{ text: string | null }>("GET", `note-body?account=${account}&id=${id}`);
      expect(body.text).toBe("- [ ] milk\nsee [[Sho");
      await box1.click();
      await until(
        () => fixture.server.control<{ text: string | null }>("GET", `note-body?account=${account}&id=${id}`),
        (b) => b.text === "- [x] milk\nsee [[Sho",
        "the ticked box at the stand-in",
      );
      await page.screenshot({ path: join(SHOTS, "pinned.png"), fullPage: true });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("shows What next with ADHD mode on and picks, changes and clears the boss", async () => {
    const account = await newAccount();
    const cells = [
      ...Object.entries({ enabled: true, epoch: 1 }).map(([f, v]) => ({ t: "setting", id: "adhd", f, v })),
      { t: "setting", id: "game", f: "quests_20250611", v: ["focus25", "three", "frog"] },
      ...[
        ["plan", { title: "Plan the move", effort: "l", priority: 3 }],
        ["plan-a", { title: "Book the van", parent_id: "plan" }],
        ["plan-b", { title: "Pack the books", parent_id: "plan" }],
        ["report", { title: "Write the report", effort: "xl", priority: 1 }],
        ["milk", { title: "Buy milk", effort: "s", priority: 2 }],
      ].flatMap(([id, fields]) =>
        Object.entries({ description: "", project_id: null, priority: 4, done: false, order: `a${id as string}`, created_at: 1, deleted_at: null, ...(fields as object) }).map(
          ([f, v]) => ({ t: "task", id: id as string, f, v }),
        ),
      ),
    ];
    await fixture.server.control("POST", "write", { account, cells });
    const bossWeeks = async () => {
      const { cells: all } = await fixture.server.control<{ cells: { t: string; id: string; f: string; v: unknown }[] }>("GET", `cells?account=${account}`);
      return Object.fromEntries(all.filter((c) => c.t === "task" && c.f === "boss_week" && c.v !== null).map((c) => [c.id, c.v]));
    };
    const ctx = await context(account);
    try {
      const { page, errors } = await open(ctx, "/home");
      // With ADHD mode on, the fourth default shows: the suggestions, the small task first for half an hour.
      const next = widget(page, "next");
      await next.getByRole("heading", { name: "What next?" }).waitFor();
      expect(await page.locator("main section.home-widget").count()).toBe(4);
      const rows = next.locator("[data-next-task]");
      await rows.first().waitFor();
      await expect(rows.evaluateAll((list) => list.map((e) => e.getAttribute("data-next-task")))).resolves.toEqual(["milk", "plan-a", "plan-b", "report", "plan"]);
      await expect(rows.first().innerText()).resolves.toContain("Inbox · fits 30 min · P2 · you said medium energy");

      await page.getByRole("button", { name: "Add widget" }).first().click();
      await page.getByRole("menuitem", { name: "Quests & boss" }).click();
      const quests = widget(page, "quests");
      // Each quest's progress in its own unit.
      await expect(quests.locator(".home-game__list li").evaluateAll((list) => list.map((e) => (e as HTMLElement).innerText.replace(/\s+/g, " ")))).resolves.toEqual([
        "25 focused minutes 0/25 min · +10 🪙",
        "Finish 3 tasks 0/3 tasks · +10 🪙",
        "Eat a frog 0/1 frog · +15 🪙",
      ]);
      const picker = quests.getByRole("group", { name: "Pick a boss" });
      await picker.waitFor();
      await expect(picker.getByRole("button").evaluateAll((list) => list.map((e) => (e as HTMLElement).innerText.replace(/\s+/g, " ")))).resolves.toEqual([
        "Plan the move L · 2 subtasks",
        "Write the report XL",
      ]);
      await picker.getByRole("button", { name: /Plan the move/ }).click();
      await quests.getByText("Boss: Plan the move").waitFor();
      await quests.getByText("2 of 2 HP left · 0 hits").waitFor();
      await until(bossWeeks, (w) => Object.keys(w).join() === "plan", "the boss at the stand-in");
      await page.screenshot({ path: join(SHOTS, "boss.png"), fullPage: true });
      await page.locator(".ui-toast", { hasText: "Boss picked" }).getByRole("button", { name: "Undo" }).click();
      await picker.waitFor();
      await until(bossWeeks, (w) => Object.keys(w).length === 0, "no boss at the stand-in");

      await picker.getByRole("button", { name: /Plan the move/ }).click();
      await quests.getByRole("button", { name: "Change boss…" }).click();
      await expect(picker.getByRole("button", { name: /Plan the move/ }).count()).resolves.toBe(0);
      await picker.getByRole("button", { name: /Write the report/ }).click();
      await quests.getByText("Boss: Write the report").waitFor();
      await quests.getByText("No subtasks — finish it to win").waitFor();
      await until(bossWeeks, (w) => Object.keys(w).join() === "report", "the changed boss at the stand-in");

      await quests.getByRole("button", { name: "Clear boss" }).click();
      await picker.waitFor();
      await until(bossWeeks, (w) => Object.keys(w).length === 0, "the boss cleared at the stand-in");
      await page.locator(".ui-toast", { hasText: "Boss cleared" }).getByRole("button", { name: "Undo" }).click();
      await quests.getByText("Boss: Write the report").waitFor();
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("keeps Capture's save bar above the on-screen keyboard on a phone", async () => {
    const account = await newAccount();
    const ctx = await context(account, 375);
    // Chromium has no on-screen keyboard: a visual viewport whose height the test sets stands in for one.
    await ctx.addInitScript(() => {
      const fake = new EventTarget();
      let covered = 0;
      const size = { height: () => window.innerHeight - covered, width: () => window.innerWidth, zero: () => 0, one: () => 1 };
      Object.defineProperties(fake, {
        height: { get: size.height },
        width: { get: size.width },
        offsetTop: { get: size.zero },
        offsetLeft: { get: size.zero },
        pageTop: { get: () => window.scrollY },
        pageLeft: { get: () => window.scrollX },
        scale: { get: size.one },
      });
      Object.defineProperty(window, "visualViewport", { get: () => fake });
      (window as unknown as { showKeyboard: (px: number) => void }).showKeyboard = (px) => {
        covered = px;
        fake.dispatchEvent(new Event("resize"));
      };
    });
    try {
      const { page, errors } = await open(ctx, "/capture");
      const taskBox = page.getByRole("textbox", { name: "New task" });
      await taskBox.fill("Call mom tomorrow");
      const save = page.getByRole("button", { name: "Save & next" });
      const bottomOf = async () => {
        const b = await page.locator(".capture-bar").boundingBox();
        if (!b) throw new Error("no save bar");
        return b.y + b.height;
      };
      // A keyboard that would cover the bar's lower half and more.
      const resting = await bottomOf();
      const keyboard = 800 - resting + 100;
      const show = (px: number) => page.evaluate((n) => (window as unknown as { showKeyboard: (px: number) => void }).showKeyboard(n), px);
      await show(keyboard);
      await until(bottomOf, (bottom) => bottom <= 800 - keyboard + 1, "the save bar above the keyboard");
      await expect(save.isEnabled()).resolves.toBe(true);
      await page.screenshot({ path: join(SHOTS, "capture-keyboard.png") });
      await show(0);
      await until(bottomOf, (bottom) => Math.abs(bottom - resting) < 1, "the save bar back in its place");
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });

  it("moves a widget up with the menu on a phone", async () => {
    const account = await newAccount();
    const ctx = await context(account, 375);
    try {
      const { page, errors } = await open(ctx, "/home");
      await widget(page, "agenda").waitFor();
      const order = () => page.locator("main section.home-widget").evaluateAll((list) => list.map((e) => e.getAttribute("data-widget-type")));
      await expect(order()).resolves.toEqual(["tasks", "agenda", "note", "next"]);
      await widget(page, "agenda").getByRole("button", { name: "Widget menu" }).click();
      await page.getByRole("menuitem", { name: "Move up" }).click();
      await until(order, (o) => o[0] === "agenda", "the agenda first");
      await expect(order()).resolves.toEqual(["agenda", "tasks", "note", "next"]);
      await page.screenshot({ path: join(SHOTS, "phone.png"), fullPage: true });
      expect(errors).toEqual([]);
    } finally {
      await ctx.close();
    }
  });
});
