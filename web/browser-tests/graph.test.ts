// The graph page in Chromium against the stand-in: linked notes are laid
// out and reach "ready", a reload gives the same positions, the layout
// completes without workers, views switch by digit, search steps through
// matches, zoom stops at its limits, and an unresolved link makes a note.
import { existsSync } from "node:fs";
import { join } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { startService } from "../src/test/standIn";
import { WEB_DIST } from "./chromium";
import { useBrowserWith } from "./fixture";
import { pastSetup, signIn } from "./signIn";

const fixture = useBrowserWith(async () => {
  if (!existsSync(join(WEB_DIST, "index.html"))) throw new Error(`${WEB_DIST} is missing: run "npm run build" first`);
  return startService({ web: WEB_DIST });
});

let accounts = 0;
async function newContext(): Promise<BrowserContext> {
  const email = `graph-${process.pid}-${++accounts}@test.localhost`;
  const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email });
  await pastSetup(fixture.server, id);
  const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 800 }, locale: "en-US" });
  await signIn(context, fixture.server, id);
  return context;
}

async function open(context: BrowserContext, path: string): Promise<{ page: Page; errors: string[] }> {
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(fixture.server.origin + path);
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: 20_000 });
  return { page, errors };
}

async function newNote(page: Page, title: string, body: string): Promise<void> {
  await page.locator("nav[aria-label=Notes]").getByRole("button", { name: "New note" }).first().click();
  await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.getAttribute("aria-label"))).toBe("Note title");
  await page.keyboard.press("Control+a");
  await page.keyboard.type(title);
  await page.keyboard.press("Enter");
  await expect.poll(() => page.evaluate(() => document.activeElement?.closest(".cm-content") !== null)).toBe(true);
  await page.keyboard.type(body);
  await page.keyboard.press("Escape");
  await page.locator("a[data-note-row]", { hasText: new RegExp(`^${title}$`) }).waitFor();
}

const state = (page: Page) => page.locator("[data-graph-state]").getAttribute("data-graph-state");
const positions = (page: Page) =>
  page.evaluate(() => {
    const r = (window as unknown as { __graphRenderer?: { scene: { x: Float32Array; y: Float32Array; label: string[] } | null } }).__graphRenderer;
    const s = r?.scene;
    return s ? s.label.map((l, i) => `${l}:${s.x[i]}:${s.y[i]}`).sort() : [];
  });
const zoom = (page: Page) => page.locator(".graph-canvas").getAttribute("data-zoom").then(Number);

describe("the graph page", () => {
  it("lays out linked notes, keeps positions over a reload, switches views, searches and zooms", async () => {
    const context = await newContext();
    try {
      const { page, errors } = await open(context, "/notes");
      await newNote(page, "Gamma plan", "end");
      await newNote(page, "Beta plan", "[[Gamma plan]]");
      await newNote(page, "Alpha plan", "[[Beta plan]] [[Gamma plan]] [[Missing idea]]");
      await page.waitForTimeout(600);
      await page.evaluate(() => localStorage.setItem("hollyvane.graph.options", JSON.stringify({ v: 1, toggles: { unresolved: true, orphans: true } })));
      await page.goto(`${fixture.server.origin}/graph`);
      await expect.poll(() => state(page), { timeout: 20_000 }).toBe("ready");
      expect(await page.evaluate(() => (window as unknown as { __graphRenderer?: unknown }).__graphRenderer !== undefined)).toBe(true);
      await page.screenshot({ path: join(import.meta.dirname, "../test-results/graph-network.png") });
      const first = await positions(page);
      expect(first.length).toBeGreaterThanOrEqual(4);
      expect(first.some((p) => p.startsWith("Missing idea:"))).toBe(true);

      await page.reload();
      await expect.poll(() => state(page), { timeout: 20_000 }).toBe("ready");
      await expect.poll(() => positions(page)).toEqual(first);

      await page.getByRole("searchbox", { name: "Search titles" }).fill("plan");
      await page.getByRole("searchbox", { name: "Search titles" }).press("Enter");
      await expect.poll(() => page.locator(".graph-search-status").textContent()).toBe("1 of 3");
      await page.getByRole("searchbox", { name: "Search titles" }).press("Escape");

      await page.locator(".graph-canvas").focus();
      for (let i = 0; i < 12; i++) await page.keyboard.press("+");
      await expect.poll(() => zoom(page)).toBe(8);
      for (let i = 0; i < 30; i++) await page.keyboard.press("-");
      await expect.poll(() => zoom(page)).toBe(0.05);

      await page.keyboard.press("2");
      await expect.poll(() => page.url()).toContain("view=tree-down");
      await page.getByRole("button", { name: "View: top-down tree" }).waitFor();
      await page.keyboard.press("1");
      await expect.poll(() => state(page)).toBe("ready");

      // An unresolved link's menu makes the note.
      const at = await page.evaluate(() => {
        const r = (window as unknown as { __graphRenderer: { scene: { label: string[] }; nodeScreen: (i: number) => { x: number; y: number } | null; fit: () => void } }).__graphRenderer;
        r.fit();
        return r.nodeScreen(r.scene.label.indexOf("Missing idea"));
      });
      await page.waitForTimeout(100);
      const box = (await page.locator(".graph-canvas canvas").boundingBox())!;
      await page.mouse.click(box.x + at!.x, box.y + at!.y);
      await page.getByRole("menuitem", { name: /Create note “Missing idea”/ }).click();
      await expect.poll(() => page.url()).toMatch(/\/notes\/[^/?]+$/);
      expect(errors).toEqual([]);
    } finally {
      await context.close();
    }
  });

  it("finishes the layout on the page when workers are missing", async () => {
    const context = await newContext();
    try {
      const { page } = await open(context, "/notes");
      await newNote(page, "One", "[[Two]]");
      await newNote(page, "Two", "[[One]]");
      await page.waitForTimeout(600);
      await context.addInitScript(() => {
        delete (window as unknown as { Worker?: unknown }).Worker;
      });
      const second = await context.newPage();
      await second.goto(`${fixture.server.origin}/graph?view=network`);
      await expect.poll(() => second.locator("[data-graph-state]").getAttribute("data-graph-state"), { timeout: 20_000 }).toBe("ready");
      expect(await second.evaluate(() => typeof (window as unknown as { Worker?: unknown }).Worker)).toBe("undefined");
    } finally {
      await context.close();
    }
  });
});
