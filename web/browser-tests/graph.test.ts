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
async function newContext(viewport = { width: 1280, height: 800 }): Promise<{ context: BrowserContext; account: string }> {
  const email = `graph-${process.pid}-${++accounts}@test.localhost`;
  const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email });
  await pastSetup(fixture.server, id);
  const context = await fixture.browser.newContext({ viewport, locale: "en-US" });
  await signIn(context, fixture.server, id);
  return { context, account: id };
}

async function open(context: BrowserContext, path: string): Promise<{ page: Page; errors: string[] }> {
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(fixture.server.origin + path);
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready", null, { timeout: 20_000 });
  return { page, errors };
}

/**
 * Makes a note as a person types it: its title, Enter, its text. The text is
 * typed at once, as a fast typist would: while the editor still loads, the
 * title keeps the focus and hands the keys on, and the wait is for the text
 * to arrive in the editor, with the focus there.
 */
async function newNote(page: Page, title: string, body: string): Promise<void> {
  await page.locator("nav[aria-label=Notes]").getByRole("button", { name: "New note" }).first().click();
  await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.getAttribute("aria-label"))).toBe("Note title");
  await page.keyboard.press("Control+a");
  await page.keyboard.type(title);
  await page.keyboard.press("Enter");
  await page.keyboard.type(body);
  await expect
    .poll(() => page.evaluate(() => (document.activeElement?.closest(".cm-content") as HTMLElement | null)?.innerText.trim() ?? null))
    .toBe(body);
  await page.keyboard.press("Escape");
  await page.locator("a[data-note-row]", { hasText: new RegExp(`^${title}$`) }).waitFor();
}

/** Waits until the service holds each note with its text: what a reload then shows, wherever it reads from. */
async function onService(account: string, notes: Record<string, string>): Promise<void> {
  const stored = async (): Promise<Record<string, string | null>> => {
    const { cells } = await fixture.server.control<{ cells: { t: string; id: string; f: string; v: unknown }[] }>("GET", `cells?account=${account}`);
    const out: Record<string, string | null> = {};
    for (const cell of cells) {
      if (cell.t !== "note" || cell.f !== "title" || typeof cell.v !== "string" || !(cell.v in notes)) continue;
      const body = await fixture.server.control<{ text: string | null }>("GET", `note-body?account=${account}&id=${cell.id}`);
      out[cell.v] = body.text;
    }
    return out;
  };
  await expect.poll(stored).toEqual(notes);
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
    const { context, account } = await newContext();
    try {
      const { page, errors } = await open(context, "/notes");
      await newNote(page, "Gamma plan", "end");
      await newNote(page, "Beta plan", "[[Gamma plan]]");
      await newNote(page, "Alpha plan", "[[Beta plan]] [[Gamma plan]] [[Missing idea]]");
      await onService(account, { "Gamma plan": "end", "Beta plan": "[[Gamma plan]]", "Alpha plan": "[[Beta plan]] [[Gamma plan]] [[Missing idea]]" });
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
      // The fitted view painted: what the click lands on is what it aims at.
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const box = (await page.locator(".graph-canvas canvas").boundingBox())!;
      await page.mouse.click(box.x + at!.x, box.y + at!.y);
      await page.getByRole("menuitem", { name: /Create note “Missing idea”/ }).click();
      await expect.poll(() => page.url()).toMatch(/\/notes\/[^/?]+$/);
      expect(errors).toEqual([]);
    } finally {
      await context.close();
    }
  });

  it("finishes the layout on the page when workers are missing, at the worker's positions", async () => {
    const { context, account } = await newContext();
    try {
      const { page } = await open(context, "/notes");
      await newNote(page, "One", "[[Two]]");
      await newNote(page, "Two", "[[One]]");
      await newNote(page, "Three", "[[One]] [[Two]]");
      await onService(account, { One: "[[Two]]", Two: "[[One]]", Three: "[[One]] [[Two]]" });
      await page.goto(`${fixture.server.origin}/graph?view=network`);
      await expect.poll(() => state(page), { timeout: 20_000 }).toBe("ready");
      expect(await page.locator("[data-graph-state]").getAttribute("data-layout-runs")).toBe("worker");
      const inWorker = await positions(page);
      await context.addInitScript(() => {
        delete (window as unknown as { Worker?: unknown }).Worker;
      });
      const second = await context.newPage();
      await second.goto(`${fixture.server.origin}/graph?view=network`);
      await expect.poll(() => state(second), { timeout: 20_000 }).toBe("ready");
      expect(await second.evaluate(() => typeof (window as unknown as { Worker?: unknown }).Worker)).toBe("undefined");
      expect(await second.locator("[data-graph-state]").getAttribute("data-layout-runs")).toBe("page");
      // One job gives the same 32-bit positions wherever it runs.
      expect(await positions(second)).toEqual(inWorker);
    } finally {
      await context.close();
    }
  });

  it("filters, styles, lists and roots the graph from the toolbar, at each width", async () => {
    const { context, account } = await newContext();
    try {
      const { page, errors } = await open(context, "/notes");
      await newNote(page, "Hub note", "[[Leaf one]] [[Leaf two]] [[Ghost]] #work");
      await newNote(page, "Leaf one", "[[Hub note]] #work");
      await newNote(page, "Leaf two", "#home");
      await onService(account, { "Hub note": "[[Leaf one]] [[Leaf two]] [[Ghost]] #work", "Leaf one": "[[Hub note]] #work", "Leaf two": "#home" });
      await page.goto(`${fixture.server.origin}/graph?view=network&scope=global`);
      await expect.poll(() => state(page), { timeout: 20_000 }).toBe("ready");
      const labels = () => positions(page).then((l) => l.filter((x) => !x.includes(":NaN")).map((x) => x.split(":")[0]));
      expect(await labels()).not.toContain("Ghost");

      // Filters: turning unresolved links on shows "Ghost" and counts one filter.
      await page.getByRole("button", { name: /^Filters/ }).click();
      const filters = page.getByRole("dialog", { name: "Filters" });
      await filters.getByRole("switch", { name: /Unresolved links/ }).click();
      await expect.poll(labels).toContain("Ghost");
      await filters.getByText("1 filter on").waitFor();
      await filters.getByRole("button", { name: "#home 1" }).click();
      await expect.poll(labels).toEqual(["Leaf two"]);
      await filters.getByRole("button", { name: "Reset filters" }).click();
      await expect.poll(labels).not.toContain("Ghost");
      await page.keyboard.press("Escape");

      // Display and legend: colour by tag, then isolate a group.
      await page.getByRole("button", { name: "Display" }).click();
      await page.getByRole("dialog", { name: "Display" }).getByRole("radio", { name: "Tag" }).click();
      await page.keyboard.press("Escape");
      expect(JSON.parse((await page.evaluate(() => localStorage.getItem("hollyvane.graph.options")))!).colorBy).toBe("tag");
      await page.getByRole("button", { name: "Legend", exact: true }).click();
      const legend = page.getByRole("complementary", { name: "Legend" });
      await legend.getByRole("heading", { name: "Colour by tag" }).waitFor();
      await legend.getByRole("button", { name: /#work\s*2/ }).click();
      await expect.poll(() => legend.getByRole("button", { name: /#work/ }).getAttribute("aria-pressed")).toBe("true");
      await legend.getByRole("button", { name: "Show all" }).click();
      await page.screenshot({ path: join(import.meta.dirname, "../test-results/graph-legend.png") });

      // The list: most linked first; choosing a row focuses the node.
      await page.getByRole("toolbar", { name: "Graph" }).getByRole("button", { name: "Show as list" }).click();
      const list = page.getByRole("complementary", { name: "List" });
      await list.getByText("3 nodes, most linked first").waitFor();
      await list.getByRole("button", { name: /^Hub note/ }).click();
      await expect.poll(() => list.getByRole("button", { name: /^Hub note/ }).getAttribute("aria-current")).toBe("true");
      await list.getByRole("button", { name: "Close the list" }).click();
      await expect.poll(() => list.count()).toBe(0);

      // The root picker of a tree view.
      await page.keyboard.press("2");
      await page.getByRole("button", { name: /^Root/ }).click();
      await page.getByRole("combobox", { name: "Search note titles" }).fill("leaf o");
      await page.getByRole("option", { name: /Leaf one/ }).waitFor();
      await page.keyboard.press("Enter");
      await page.getByRole("button", { name: /^Root\s*Leaf one/ }).waitFor();
      await expect.poll(() => page.evaluate(() => localStorage.getItem("hollyvane.graph.view"))).toBe("tree-down");

      // A narrower window moves zoom, legend and list into a menu.
      await page.setViewportSize({ width: 1000, height: 800 });
      await expect.poll(() => page.locator(".graph-toolbar").getAttribute("data-density")).not.toBe("full");
      await page.getByRole("button", { name: "More: zoom, legend, list" }).click();
      await page.getByRole("menuitem", { name: "Show the legend" }).click();
      await page.getByRole("complementary", { name: "Legend" }).waitFor();
      await page.screenshot({ path: join(import.meta.dirname, "../test-results/graph-compact.png") });

      // On a phone: the options sheet and the floating fit button.
      await page.setViewportSize({ width: 390, height: 760 });
      await page.getByRole("button", { name: /^Options/ }).click();
      const sheet = page.getByRole("dialog", { name: "Graph options" });
      await sheet.getByRole("button", { name: "More depth" }).click();
      await sheet.getByText("4 levels").waitFor();
      await page.screenshot({ path: join(import.meta.dirname, "../test-results/graph-phone-options.png") });
      await page.keyboard.press("Escape");
      // The root chosen above is focused: its preview card stands in for the fit button.
      const card = page.getByRole("region", { name: "Leaf one" });
      await card.getByRole("button", { name: "Local graph" }).waitFor();
      await page.screenshot({ path: join(import.meta.dirname, "../test-results/graph-phone-card.png") });
      await card.getByRole("button", { name: "Close" }).click();
      await page.getByRole("button", { name: "Fit to the screen" }).waitFor();
      expect(await card.count()).toBe(0);
      expect(errors).toEqual([]);
    } finally {
      await context.close();
    }
  });
});
