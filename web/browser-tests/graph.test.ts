// The graph page in Chromium against the stand-in: linked notes are laid
// out and reach "ready", a reload gives the same positions, the layout
// completes without workers, views switch by digit, search steps through
// matches, zoom stops at its limits, and an unresolved link makes a note.
import { join } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useAppService } from "./fixture";
import { pastSetup, signIn, withDefaultTemplates } from "./signIn";

const fixture = useAppService();

let accounts = 0;
async function newContext(viewport = { width: 1280, height: 800 }): Promise<{ context: BrowserContext; account: string }> {
  const email = `graph-${process.pid}-${++accounts}@test.localhost`;
  const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email });
  await pastSetup(fixture.server, id);
  await withDefaultTemplates(fixture.server, id);
  const context = await fixture.browser.newContext({ viewport, locale: "en-US" });
  await signIn(context, fixture.server, id);
  return { context, account: id };
}

async function open(context: BrowserContext, path: string): Promise<{ page: Page; errors: string[] }> {
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(fixture.server.origin + path);
  await page.waitForFunction(() => document.documentElement.dataset.boot === "ready");
  return { page, errors };
}

/**
 * Makes a note as a person types it: its title, Enter, its text. The text is
 * typed at once, as a fast typist would: while the editor still loads, the
 * title keeps the focus and hands the keys on, and the wait is for the text
 * to arrive in the editor, with the focus there. `shows` is what the editor
 * shows of it, where an attachment's reference draws more than its text.
 */
async function newNote(page: Page, title: string, body: string, shows: string | RegExp = body): Promise<void> {
  await page.locator("nav[aria-label=Notes]").getByRole("button", { name: "New note" }).first().click();
  await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.getAttribute("aria-label"))).toBe("Note title");
  await page.keyboard.press("Control+a");
  await page.keyboard.type(title);
  await page.keyboard.press("Enter");
  await page.keyboard.type(body);
  const text = () => page.evaluate(() => (document.activeElement?.closest(".cm-content") as HTMLElement | null)?.innerText.trim() ?? "");
  if (typeof shows === "string") await expect.poll(text).toBe(shows);
  else await expect.poll(text).toMatch(shows);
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

/**
 * The positions once the layout rests on the whole data: a page may be ready
 * on what it had read so far and lay out again as the rest arrives, so the
 * positions count only when they are ready and still the same a moment later.
 */
async function restingPositions(page: Page): Promise<string[]> {
  let last: string[] = [];
  await expect
    .poll(async () => {
      const before = await positions(page);
      await page.waitForTimeout(500);
      last = await positions(page);
      return (await state(page)) === "ready" && JSON.stringify(before) === JSON.stringify(last);
    })
    .toBe(true);
  return last;
}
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
      await expect.poll(() => state(page)).toBe("ready");
      expect(await page.evaluate(() => (window as unknown as { __graphRenderer?: unknown }).__graphRenderer !== undefined)).toBe(true);
      await page.screenshot({ path: join(import.meta.dirname, "../test-results/graph-network.png") });
      const first = await positions(page);
      expect(first.length).toBeGreaterThanOrEqual(4);
      expect(first.some((p) => p.startsWith("Missing idea:"))).toBe(true);

      await page.reload();
      await expect.poll(() => state(page)).toBe("ready");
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
      await expect.poll(() => state(page)).toBe("ready");
      expect(await page.locator("[data-graph-state]").getAttribute("data-layout-runs")).toBe("worker");
      const inWorker = await restingPositions(page);
      await context.addInitScript(() => {
        delete (window as unknown as { Worker?: unknown }).Worker;
      });
      const second = await context.newPage();
      await second.goto(`${fixture.server.origin}/graph?view=network`);
      await expect.poll(() => state(second)).toBe("ready");
      expect(await second.evaluate(() => typeof (window as unknown as { Worker?: unknown }).Worker)).toBe("undefined");
      expect(await second.locator("[data-graph-state]").getAttribute("data-layout-runs")).toBe("page");
      // One job gives the same 32-bit positions wherever it runs.
      expect(await restingPositions(second)).toEqual(inWorker);
    } finally {
      await context.close();
    }
  });

  it("arranges an uncached view before it is ready, and drags a node of a settled graph", async () => {
    const { context, account } = await newContext();
    try {
      const { page, errors } = await open(context, "/notes");
      await newNote(page, "Hub", "[[Spoke one]] [[Spoke two]] [[Spoke three]]");
      await newNote(page, "Spoke one", "[[Spoke two]]");
      await newNote(page, "Spoke two", "end");
      await newNote(page, "Spoke three", "end");
      await onService(account, { Hub: "[[Spoke one]] [[Spoke two]] [[Spoke three]]", "Spoke one": "[[Spoke two]]", "Spoke two": "end", "Spoke three": "end" });
      // Every status the page takes, in order, from its first render.
      await page.addInitScript(() => {
        const seen: string[] = [];
        (window as unknown as { __graphStates: string[] }).__graphStates = seen;
        const note = (): void => {
          const now = document.querySelector<HTMLElement>("[data-graph-state]")?.dataset.graphState;
          if (now && seen[seen.length - 1] !== now) seen.push(now);
        };
        new MutationObserver(note).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ["data-graph-state"] });
      });
      await page.goto(`${fixture.server.origin}/graph?view=layers&scope=global`);
      await expect.poll(() => state(page)).toBe("ready");
      const states = await page.evaluate(() => (window as unknown as { __graphStates: string[] }).__graphStates);
      expect(states).toContain("arranging");
      expect(states.indexOf("arranging")).toBeLessThan(states.lastIndexOf("ready"));

      type R = { scene: { x: Float32Array; y: Float32Array; label: string[]; live: boolean }; nodeScreen: (i: number) => { x: number; y: number } | null };
      const node = (label: string) =>
        page.evaluate((l) => {
          const r = (window as unknown as { __graphRenderer: R }).__graphRenderer;
          const i = r.scene.label.indexOf(l);
          return { x: r.scene.x[i]!, y: r.scene.y[i]!, live: r.scene.live, screen: r.nodeScreen(i)! };
        }, label);
      const box = (await page.locator(".graph-canvas canvas").boundingBox())!;
      const dragBy = async (label: string, dx: number, dy: number): Promise<void> => {
        const at = (await node(label)).screen;
        await page.mouse.move(box.x + at.x, box.y + at.y);
        await page.mouse.down();
        for (let i = 1; i <= 10; i++) await page.mouse.move(box.x + at.x + (dx * i) / 10, box.y + at.y + (dy * i) / 10);
        // Held: the layout runs again around the pinned node.
        await expect.poll(() => node(label).then((n) => n.live)).toBe(true);
        await page.mouse.up();
      };
      const settledAgain = async (label: string, from: { x: number; y: number }): Promise<void> => {
        await expect.poll(() => node(label).then((n) => !n.live && Math.hypot(n.x - from.x, n.y - from.y) > 10)).toBe(true);
        await expect.poll(() => state(page)).toBe("ready");
      };

      // A network that has settled in this visit.
      await page.keyboard.press("1");
      await expect.poll(() => state(page)).toBe("ready");
      await expect.poll(() => node("Spoke three").then((n) => n.live)).toBe(false);
      const first = await node("Spoke three");
      await dragBy("Spoke three", 120, 80);
      await settledAgain("Spoke three", first);

      // A network laid out earlier and shown again from the cache.
      await page.keyboard.press("6");
      await expect.poll(() => state(page)).toBe("ready");
      await page.keyboard.press("1");
      await expect.poll(() => state(page)).toBe("ready");
      const cached = await node("Spoke two");
      await dragBy("Spoke two", -120, 90);
      await settledAgain("Spoke two", cached);
      expect(errors).toEqual([]);
    } finally {
      await context.close();
    }
  });

  it("goes on panning with either finger left after a pinch, without a jump", async () => {
    const email = `graph-${process.pid}-${++accounts}@test.localhost`;
    const { id } = await fixture.server.control<{ id: string }>("POST", "account", { email });
    await pastSetup(fixture.server, id);
    const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 800 }, locale: "en-US", hasTouch: true });
    await signIn(context, fixture.server, id);
    try {
      const { page, errors } = await open(context, "/notes");
      await newNote(page, "North", "[[South]]");
      await newNote(page, "South", "end");
      await onService(id, { North: "[[South]]", South: "end" });
      await page.goto(`${fixture.server.origin}/graph?view=tree-down&scope=global`);
      await expect.poll(() => state(page)).toBe("ready");
      const cdp = await context.newCDPSession(page);
      const box = (await page.locator(".graph-canvas canvas").boundingBox())!;
      const camera = () => page.evaluate(() => ({ ...(window as unknown as { __graphRenderer: { camera: { x: number; y: number; k: number } } }).__graphRenderer.camera }));
      const touch = (type: string, points: { x: number; y: number; id: number }[]) =>
        cdp.send("Input.dispatchTouchEvent", { type: type as "touchStart", touchPoints: points.map((p) => ({ x: box.x + p.x, y: box.y + p.y, id: p.id })) });
      // Away from the nodes, so no press lands on one.
      for (const lift of [1, 2]) {
        const a = { x: 100, y: 650, id: 1 };
        const b = { x: 300, y: 650, id: 2 };
        await touch("touchStart", [a]);
        await touch("touchStart", [a, b]);
        for (let i = 1; i <= 5; i++) await touch("touchMove", [{ ...a, x: a.x - 10 * i }, { ...b, x: b.x + 10 * i }]);
        const [gone, stay] = lift === 1 ? [{ ...a, x: a.x - 50 }, { ...b, x: b.x + 50 }] : [{ ...b, x: b.x + 50 }, { ...a, x: a.x - 50 }];
        // The protocol's touchEnd names the points that end.
        await touch("touchEnd", [gone]);
        const before = await camera();
        for (let i = 1; i <= 4; i++) await touch("touchMove", [{ ...stay, y: stay.y - 10 * i }]);
        // The pan follows the finger left on the glass: 40 px up, no jump sideways. (Touch moves reach the page with the next frame.)
        await expect.poll(() => camera().then((c) => c.y - before.y)).toBeCloseTo(-40, 0);
        const after = await camera();
        expect(after.x - before.x).toBeCloseTo(0, 0);
        expect(after.k).toBe(before.k);
        await touch("touchEnd", [{ ...stay, y: stay.y - 40 }]);
      }
      expect(errors).toEqual([]);
    } finally {
      await context.close();
    }
  });

  it("ignores keys that don't apply, and opens the menu of an attachment three notes show", async () => {
    const { context, account: id } = await newContext();
    try {
      const { page, errors } = await open(context, "/notes");
      const file = `![scan.pdf](attachment:${"a".repeat(64)})`;
      await newNote(page, "Doc A", `[[Doc B]] ${file}`, /^\[\[Doc B\]\] !\[scan\.pdf\]/);
      const noteA = decodeURIComponent(/\/notes\/([^/?#]+)/.exec(page.url())![1]!);
      await newNote(page, "Doc B", `[[Doc C]] ${file}`, /^\[\[Doc C\]\] !\[scan\.pdf\]/);
      await newNote(page, "Doc C", file, /^!\[scan\.pdf\]/);
      // A task of Doc A, so the graph has a task node.
      const task = { title: "Call vendor", note_id: noteA, project_id: null, order: "a0", done: false, created_at: Date.now(), deleted_at: null };
      await fixture.server.control("POST", "write", { account: id, cells: Object.entries(task).map(([f, v]) => ({ t: "task", id: "t-graph", f, v })) });
      await onService(id, { "Doc A": `[[Doc B]] ${file}`, "Doc B": `[[Doc C]] ${file}`, "Doc C": file });
      await page.evaluate(() =>
        localStorage.setItem("hollyvane.graph.options", JSON.stringify({ v: 1, toggles: { attachments: true, tasks: true, orphans: true } })),
      );
      await page.goto(`${fixture.server.origin}/graph?view=network&scope=global`);
      await expect.poll(() => state(page)).toBe("ready");
      type R = { scene: { label: string[] }; nodeScreen: (i: number) => { x: number; y: number } | null };
      await expect.poll(() => page.evaluate(() => (window as unknown as { __graphRenderer: R }).__graphRenderer.scene.label.includes("Call vendor"))).toBe(true);
      const options = () => page.evaluate(() => JSON.parse(localStorage.getItem("hollyvane.graph.options")!) as { scope: string; direction: string; treeDepth: number });

      // "l" on a task: a local graph needs a note.
      await page.getByRole("toolbar", { name: "Graph" }).getByRole("button", { name: "Show as list" }).click();
      const list = page.getByRole("complementary", { name: "List" });
      await list.getByRole("button", { name: /^Call vendor/ }).click();
      await expect.poll(() => list.getByRole("button", { name: /^Call vendor/ }).getAttribute("aria-current")).toBe("true");
      const url = page.url();
      await page.keyboard.press("l");
      expect((await options()).scope).toBe("global");
      expect(page.url()).toBe(url);
      await list.getByRole("button", { name: "Close the list" }).click();

      // The attachment is in three notes: opening it asks which.
      await expect.poll(() => state(page)).toBe("ready");
      const at = await page.evaluate(() => {
        const r = (window as unknown as { __graphRenderer: R }).__graphRenderer;
        return r.nodeScreen(r.scene.label.indexOf("scan.pdf"));
      });
      const box = (await page.locator(".graph-canvas canvas").boundingBox())!;
      await page.mouse.click(box.x + at!.x, box.y + at!.y);
      await page.getByRole("menuitem", { name: /Open a note it’s in/ }).click();
      await page.getByRole("menuitem", { name: "Doc B" }).waitFor();
      await page.keyboard.press("Escape");
      expect(new URL(page.url()).pathname).toBe("/graph");

      // "d" outside a tree and "[" at depth 1 change nothing.
      await page.keyboard.press("d");
      expect((await options()).direction).toBe("out");
      expect(page.url()).toBe(url);
      await page.keyboard.press("2");
      await expect.poll(() => page.url()).toContain("view=tree-down");
      for (let i = 0; i < 2; i++) await page.keyboard.press("[");
      await expect.poll(() => options().then((o) => o.treeDepth)).toBe(1);
      const treeUrl = page.url();
      await page.keyboard.press("[");
      expect((await options()).treeDepth).toBe(1);
      expect(page.url()).toBe(treeUrl);
      expect(errors).toEqual([]);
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
      await expect.poll(() => state(page)).toBe("ready");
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
