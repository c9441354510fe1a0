// The command palette in real Chromium over the frame: going to a page by
// keyboard and finding it again under Recent, command mode, a task created
// from the typed text, a step on the focused task, and an address that
// cannot be decoded.
import { describe, expect, it } from "vitest";
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Page } from "playwright-core";
import { serveTestPage, useBrowserWith } from "./fixture";

const WEB = resolve(import.meta.dirname, "..");
const SHOTS = resolve(WEB, "test-results/palette-shots");
const fixture = useBrowserWith(() => serveTestPage(resolve(WEB, "src/app/frame/harness"), "frame"));

async function open(path: string, ready = "main h1"): Promise<{ page: Page; errors: string[]; close: () => Promise<void> }> {
  const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(`${fixture.server.origin}${path}`);
  await page.waitForSelector(ready);
  return { page, errors, close: () => context.close() };
}

const call = <T>(page: Page, body: string) =>
  page.evaluate((b) => new Function("h", `return (async () => { ${b} })()`)((window as never as { frameHarness: unknown }).frameHarness) as Promise<T>, body);
const palette = (page: Page) => page.getByRole("dialog", { name: "Command palette" });
const sections = (page: Page) => palette(page).locator("[data-palette-section]").evaluateAll((els) => els.map((e) => e.getAttribute("data-palette-section")));
const labels = (page: Page) => palette(page).locator(".command-palette__label").allInnerTexts();

describe("command palette", () => {
  it("goes to Today from “tod”, then lists it first under Recent", async () => {
    const { page, errors, close } = await open("/inbox");
    await page.keyboard.press("Control+k");
    await palette(page).waitFor();
    await page.keyboard.type("tod");
    expect((await labels(page))[0]).toBe("Today");
    mkdirSync(SHOTS, { recursive: true });
    await page.screenshot({ path: resolve(SHOTS, "tod.png") });
    await page.keyboard.press("Enter");
    await palette(page).waitFor({ state: "detached" });
    await page.waitForFunction(() => location.pathname === "/today");

    await page.keyboard.press("Control+k");
    await palette(page).waitFor();
    expect((await sections(page))[0]).toBe("Recent");
    const recent = palette(page).locator('[data-palette-section="Recent"] [role="option"]');
    expect(await recent.first().getAttribute("data-palette-item")).toBe("page:/today");
    expect(await recent.first().getAttribute("aria-selected")).toBe("true");
    expect(errors).toEqual([]);
    await close();
  });

  it("shows only commands after “>”", async () => {
    const { page, close } = await open("/inbox");
    await call(page, `const p = await h.createProject("Theory"); await h.createTask("Theme park tickets", { projectId: p });`);
    await page.keyboard.press("Control+k");
    await palette(page).waitFor();
    await page.keyboard.type("the");
    expect(await sections(page)).toEqual(expect.arrayContaining(["Tasks", "Create"]));
    await page.keyboard.press("Control+a");
    await page.keyboard.type(">the");
    const shown = await sections(page);
    expect(shown.every((s) => ["Task", "Actions", "Panes", "Go to", "Settings"].includes(s ?? ""))).toBe(true);
    expect(await labels(page)).toEqual(expect.arrayContaining(["Theme: Paper", "Theme: Midnight"]));
    expect(await labels(page)).not.toContain("Theme park tickets");
    await page.keyboard.press("Escape");
    await palette(page).waitFor({ state: "detached" });
    await close();
  });

  it("creates a task from the typed text without remembering it", async () => {
    const { page, close } = await open("/inbox");
    await page.keyboard.press("Control+k");
    await palette(page).waitFor();
    await page.keyboard.type("Water the ferns tomorrow p2");
    const first = palette(page).locator('[data-palette-section="Create"] [role="option"]').first();
    expect(await first.innerText()).toContain("Create task “Water the ferns”");
    await first.click();
    await palette(page).waitFor({ state: "detached" });
    await page.getByText("Task added").waitFor();
    const task = await call<{ title: string; priority: number; due: string }>(
      page,
      `const t = h.engine.all("task").find((r) => r.fields.title === "Water the ferns"); return t && { title: t.fields.title, priority: t.fields.priority, due: t.fields.due };`,
    );
    expect(task.priority).toBe(2);
    expect(task.due).toMatch(/^\d{4}-\d{2}-\d{2}$/);
    const stored = await page.evaluate(() => Object.entries(localStorage).filter(([k]) => k.endsWith("palette.recent")).map(([, v]) => v));
    expect(stored.join("")).not.toContain("create:");
    await close();
  });

  it("sets the focused task's priority through the priority step and goes back with Backspace", async () => {
    const { page, close } = await open("/inbox");
    await call(page, `await h.createTask("Call the plumber");`);
    const row = page.locator("[data-task-row]").filter({ hasText: "Call the plumber" }).first();
    await row.focus();
    await page.keyboard.press("Control+k");
    await palette(page).waitFor();
    expect(await palette(page).locator(".command-palette__heading").first().innerText()).toBe("“Call the plumber”");
    await page.keyboard.type("set prio");
    await page.keyboard.press("Enter");
    await palette(page).getByRole("button", { name: "Priority" }).waitFor();
    expect(await labels(page)).toEqual(["Priority 1", "Priority 2", "Priority 3", "No priority"]);
    await page.keyboard.press("Backspace");
    await palette(page).getByRole("button", { name: "Priority" }).waitFor({ state: "detached" });
    await page.keyboard.type("set prio");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Enter");
    await palette(page).waitFor({ state: "detached" });
    await page.waitForFunction(() => {
      const h = (window as never as { frameHarness: { engine: { all: (t: string) => { fields: Record<string, unknown> }[] } } }).frameHarness;
      return h.engine.all("task").some((r) => r.fields.title === "Call the plumber" && r.fields.priority === 1);
    });
    await close();
  });

  it("changes the page's project colour through the colour step, starting on the current colour", async () => {
    const { page, close } = await open("/inbox");
    const id = await call<string>(page, `return await h.createProject("Garden");`);
    await page.goto(`${fixture.server.origin}/project/${id}`);
    await page.waitForSelector("main h1");
    await page.keyboard.press("Control+k");
    await palette(page).waitFor();
    await page.keyboard.type("project colour");
    await page.keyboard.press("Enter");
    await palette(page).getByRole("button", { name: "Colour" }).waitFor();
    const active = palette(page).locator('[role="option"][aria-selected="true"]');
    expect(await active.locator(".command-palette__hint").innerText()).toBe("Current");
    const before = await active.getAttribute("data-palette-item");
    await page.keyboard.press("ArrowDown");
    const chosen = await active.getAttribute("data-palette-item");
    expect(chosen).not.toBe(before);
    await page.keyboard.press("Enter");
    await palette(page).waitFor({ state: "detached" });
    await page.getByText("Colour changed").waitFor();
    await close();
  });

  it("names a new project in its step with a picked colour, and opens it", async () => {
    const { page, errors, close } = await open("/inbox");
    await page.keyboard.press("Control+k");
    await palette(page).waitFor();
    expect(await palette(page).locator(".command-palette__footer kbd").allInnerTexts()).toEqual(expect.arrayContaining(["↑", "↓", "↵", "Esc", ">", "?"]));
    await page.keyboard.type("new project");
    await page.keyboard.press("Enter");
    await palette(page).getByRole("button", { name: "New project" }).waitFor();
    const colours = palette(page).getByRole("radiogroup", { name: "Colour of the new project" });
    // No project yet: the first colour is the next unused one.
    expect(await colours.getByRole("radio", { name: "Blue" }).getAttribute("aria-checked")).toBe("true");
    expect(await palette(page).locator(".command-palette__empty").innerText()).toBe("Type a name, then Enter.");
    await colours.getByRole("radio", { name: "Teal" }).click();
    await palette(page).getByRole("combobox").focus();
    await page.keyboard.type("Allotment");
    expect(await labels(page)).toEqual(["Create project “Allotment”"]);
    await page.keyboard.press("Enter");
    await palette(page).waitFor({ state: "detached" });
    await page.waitForFunction(() => location.pathname.startsWith("/project/"));
    const colour = await call<unknown>(page, `return h.engine.all("project").find((p) => p.fields.name === "Allotment")?.fields.color;`);
    expect(colour).toBe("#12857a"); // Teal, as stored
    expect(errors).toEqual([]);
    await close();
  });

  it.each([
    ["/board/100%", "main h1"],
    ["/board/%", "main h1"],
    ["/project/%E0%A4%A", "text=This project isn’t here"],
  ])("opens on the malformed address %s, which names no project", async (path, ready) => {
    const { page, errors, close } = await open(path, ready);
    await page.keyboard.press("Control+k");
    await palette(page).waitFor();
    await page.keyboard.type(">colour");
    expect(await labels(page)).not.toContain("Set project colour…");
    await page.keyboard.press("Escape");
    await palette(page).waitFor({ state: "detached" });
    expect(await page.locator(ready).count()).toBe(1);
    expect(await call<string[]>(page, "return h.crashes")).toEqual([]);
    expect(errors).toEqual([]);
    await close();
  });
});
