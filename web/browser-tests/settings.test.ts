// The settings page in real Chromium over the frame: deep links that open a
// section, reveal a row (also inside "More options") and ring it, the
// search, "Saved" after a change, the Import section, and a settings
// row reached from the command palette.
import { beforeAll, describe, expect, it } from "vitest";
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Page } from "playwright-core";
import { serveTestPage, useBrowserWith } from "./fixture";
import { noteRings, rang } from "./waits";

const WEB = resolve(import.meta.dirname, "..");
const SHOTS = resolve(WEB, "test-results/settings-shots");
const fixture = useBrowserWith(() => serveTestPage(resolve(WEB, "src/app/frame/harness"), "frame"));

beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

async function open(path: string): Promise<{ page: Page; errors: string[]; close: () => Promise<void> }> {
  const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 800 } });
  await noteRings(context);
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(`${fixture.server.origin}${path}`);
  await page.waitForSelector("main h1");
  return { page, errors, close: () => context.close() };
}

const sectionTitle = (page: Page) => page.locator(".settings-content__title").innerText();
const focusedRow = (page: Page) => page.evaluate(() => document.activeElement?.closest("[data-settings-row]")?.getAttribute("data-settings-row") ?? null);

describe("settings page", () => {
  it("opens a linked row, focuses its control and rings it, then shows Saved on a change", async () => {
    const { page, errors, close } = await open("/settings?section=tasks#settings-subtasks");
    expect(await sectionTitle(page)).toBe("Tasks & quick add");
    const row = page.locator("#settings-subtasks");
    await page.waitForFunction(() => document.activeElement?.closest("#settings-subtasks") !== null);
    expect(await rang(page)).toEqual(["settings-subtasks"]);
    await page.screenshot({ path: resolve(SHOTS, "tasks-linked.png") });
    await page.waitForFunction(() => !document.querySelector("#settings-subtasks")?.classList.contains("is-ringing"));
    await page.keyboard.press("Space");
    await row.getByText("Saved").waitFor();
    expect(await page.locator('.settings-nav [aria-current="page"]').innerText()).toBe("Tasks & quick add");
    expect(errors).toEqual([]);
    await close();
  });

  it.each([
    ["/settings#settings-palette", "Appearance", "palette"],
    ["/settings?section=notes#settings-palette", "Notes & files", null],
    ["/settings?section=adhd#settings-sound", "ADHD mode", "adhd-mode"],
    ["/settings?section=boards#settings-default-columns", "Boards & sprints", "default-columns"],
    ["/settings?section=calendar#settings-done-tasks", "Calendar", "done-tasks"],
  ])("%s opens %s", async (path, title, row) => {
    const { page, close } = await open(path);
    expect(await sectionTitle(page)).toBe(title);
    if (row) await page.waitForFunction((id) => document.activeElement?.closest(`#settings-${id}`) !== null, row);
    else expect(await rang(page)).toEqual([]);
    await close();
  });

  it("opens More options to reveal a linked row inside it", async () => {
    const { page, close } = await open("/settings?section=notes#settings-backup-interval");
    await page.getByRole("button", { name: "Fewer options" }).waitFor();
    await page.waitForFunction(() => document.activeElement?.closest("#settings-backup-interval") !== null);
    expect(await focusedRow(page)).toBe("backup-interval");
    await close();
  });

  it("searches by word starts, label matches first, and Enter opens the first", async () => {
    const { page, close } = await open("/settings");
    await page.getByRole("searchbox", { name: "Search settings" }).fill("theme");
    const results = page.getByRole("list", { name: "Matching settings" });
    expect(await results.locator(".settings-results__label").allInnerTexts()).toEqual(["Theme", "Mode", "Reduce glare", "Accent colour"]);
    expect(await page.getByText("4 settings · Enter opens the first").count()).toBe(1);
    await page.getByRole("searchbox", { name: "Search settings" }).fill("zzzz");
    await page.getByText("No settings match “zzzz”.").waitFor();
    await page.getByRole("searchbox", { name: "Search settings" }).fill("pomodoro");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => location.search === "?section=adhd" && location.hash === "#settings-focus-length");
    await close();
  });

  it("shows the Import section: one button per app, and no past imports yet", async () => {
    const { page, errors, close } = await open("/settings?section=import#settings-past-imports");
    expect(await sectionTitle(page)).toBe("Import");
    await page.locator("#settings-past-imports").getByText("None yet.").waitFor();
    const apps = page.locator("#settings-import-from .import-settings__sources").getByRole("button");
    expect(await apps.allInnerTexts()).toEqual(["Todoist", "TickTick", "Google Tasks", "Notion", "Obsidian"]);
    expect(errors).toEqual([]);
    await close();
  });

  it("reaches a settings row from the command palette", async () => {
    const { page, close } = await open("/inbox");
    await page.keyboard.press("Control+k");
    await page.getByRole("dialog", { name: "Command palette" }).waitFor();
    await page.keyboard.type("subtasks");
    await page.locator('[data-palette-item="settings-row:subtasks"]').click();
    await page.waitForFunction(() => location.pathname === "/settings" && location.search === "?section=tasks" && location.hash === "#settings-subtasks");
    await page.waitForFunction(() => document.activeElement?.closest("#settings-subtasks") !== null);
    await close();
  });

  it("focuses its search on “/” and draws each theme's preview", async () => {
    const { page, errors, close } = await open("/settings?section=appearance");
    await page.locator("#settings-palette .appearance-preview").first().waitFor();
    await page.keyboard.press("/");
    await page.waitForFunction(() => document.activeElement?.id === "settings-search");
    expect(await page.locator(".appearance-preview").count()).toBe(7);
    // Midnight is dark only: its preview is dark even while the page is light.
    const midnight = page.getByRole("radio", { name: /^Midnight/ });
    const shade = await midnight.locator(".appearance-preview").evaluate((el) => getComputedStyle(el).backgroundColor);
    const [r, g, b] = shade.match(/\d+/g)!.map(Number);
    expect(r! + g! + b!).toBeLessThan(120);
    await page.getByRole("radiogroup", { name: "Theme" }).screenshot({ path: resolve(SHOTS, "theme-previews.png") });
    expect(errors).toEqual([]);
    await close();
  });
});
