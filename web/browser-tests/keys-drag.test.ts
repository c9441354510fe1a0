// Shortcuts and drags in real Chromium: keyboard navigation, sequences, the
// shortcut sheet and dialogs; reordering by mouse with edge scrolling, kept
// after a reload; and touch drags after a long press, including the release
// of the touch lock.
import { afterAll, beforeEach, describe, expect, it } from "vitest";
import { resolve } from "node:path";
import type { BrowserContext, CDPSession, Page } from "playwright-core";
import { serveTestPage, useBrowserWith } from "./fixture";

const fixture = useBrowserWith(() => serveTestPage(resolve(import.meta.dirname, "../src/app/shortcuts/harness"), "keys-drag"));

async function open(touch = false): Promise<{ context: BrowserContext; page: Page; errors: string[] }> {
  const context = await fixture.browser.newContext({ viewport: { width: 900, height: 700 }, hasTouch: touch });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
  });
  await page.goto(`${fixture.server.origin}/`);
  await page.waitForSelector("[data-task-row]");
  return { context, page, errors };
}

const text = (page: Page, sel: string) => page.locator(sel).innerText();
const focusedRow = (page: Page) => page.evaluate(() => document.activeElement?.closest("[data-task-row]")?.getAttribute("data-task-row") ?? null);
const order = (page: Page) => page.$$eval("[data-task-row]", (rows) => rows.map((r) => r.getAttribute("data-task-row")));
const harness = <T>(page: Page, read: string) => page.evaluate((r) => new Function("h", `return h.${r}`)((window as never as { harness: unknown }).harness) as T, read);

describe("keyboard", () => {
  let page: Page;
  let context: BrowserContext;
  let errors: string[];

  beforeEach(async () => {
    await context?.close();
    ({ page, context, errors } = await open());
  });

  afterAll(async () => {
    await context?.close();
  });

  it("goes places by sequence, and not after a pause", async () => {
    // The route renders after the key: wait for it, not for a fixed time.
    const pathIs = (want: string) => page.waitForFunction((w) => document.querySelector("#path")?.textContent === w, want);
    await page.keyboard.press("g");
    await page.keyboard.press("i");
    await pathIs("/inbox");
    await page.keyboard.press("g");
    await page.waitForTimeout(1700);
    await page.keyboard.press("h");
    await page.waitForTimeout(200);
    expect(await text(page, "#path")).toBe("/inbox");
    await page.keyboard.press("g");
    await page.keyboard.press("b");
    await pathIs("/board/all");
    expect(errors).toEqual([]);
  });

  it("moves through rows with j, k and arrows, and Enter opens the row but presses its button", async () => {
    await page.keyboard.press("j");
    expect(await focusedRow(page)).toBe("t1");
    await page.keyboard.press("j");
    await page.keyboard.press("ArrowDown");
    expect(await focusedRow(page)).toBe("t3");
    await page.keyboard.press("k");
    expect(await focusedRow(page)).toBe("t2");
    await page.keyboard.press("Enter");
    expect(await harness<string[]>(page, "log.opened")).toEqual(["t2"]);
    await page.locator('[data-task-row="t2"] button').focus();
    await page.keyboard.press("Enter");
    expect(await harness<string[]>(page, "log.opened")).toEqual(["t2"]);
  });

  it("follows the physical J key on a Cyrillic layout", async () => {
    const cdp: CDPSession = await page.context().newCDPSession(page);
    for (const type of ["keyDown", "keyUp"] as const)
      await cdp.send("Input.dispatchKeyEvent", { type, key: "о", code: "KeyJ", text: type === "keyDown" ? "о" : "", windowsVirtualKeyCode: 74 });
    expect(await focusedRow(page)).toBe("t1");
  });

  it("pauses single keys in a field, keeps Mod+K, and leaves the field on Escape", async () => {
    await page.getByLabel("Task title").focus();
    await page.keyboard.type("cg");
    expect(await page.getByLabel("Task title").inputValue()).toBe("cg");
    expect(await text(page, "#new-task")).toBe("closed");
    await page.keyboard.press("Control+k");
    expect(await text(page, "#palette")).toBe("main:");
    await page.keyboard.press("Control+k");
    await page.keyboard.press("Escape");
    expect(await page.evaluate(() => document.activeElement === document.body)).toBe(true);
    await page.keyboard.press("/");
    expect(await page.evaluate(() => (document.activeElement as HTMLInputElement).getAttribute("aria-label"))).toBe("Search tasks");
    expect(await page.evaluate(() => [(document.activeElement as HTMLInputElement).selectionStart, (document.activeElement as HTMLInputElement).selectionEnd])).toEqual([0, 4]);
  });

  it("keeps page sequences quiet under a dialog while Mod+K still works", async () => {
    await page.getByRole("button", { name: "Open dialog" }).click();
    await page.waitForSelector('[aria-modal="true"]');
    await page.keyboard.press("g");
    await page.keyboard.press("i");
    expect(await text(page, "#path")).toBe("/today");
    await page.keyboard.press("Control+k");
    expect(await text(page, "#palette")).toBe("main:");
  });

  it("opens the sheet with ?, filters it, and closes it with Escape", async () => {
    await page.locator('[data-task-row="t1"]').focus();
    await page.keyboard.press("?");
    const sheet = page.getByRole("dialog", { name: "Keyboard shortcuts" });
    await sheet.waitFor();
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Filter shortcuts");
    await page.keyboard.type("go home");
    expect(await sheet.locator("[data-shortcut]").evaluateAll((rows) => rows.map((r) => r.getAttribute("data-shortcut")))).toEqual(["go-home"]);
    await page.keyboard.type("xyz");
    expect(await sheet.innerText()).toContain("No shortcut matches “go homexyz”");
    await page.keyboard.press("Escape");
    await sheet.waitFor({ state: "detached" });
    expect(await focusedRow(page)).toBe("t1");
    expect(errors).toEqual([]);
  });
});

describe("dragging", () => {
  it("reorders by mouse, and the order survives a reload with one key written", async () => {
    const { context, page, errors } = await open();
    const from = (await page.locator('[data-task-row="t1"]').boundingBox())!;
    const to = (await page.locator('[data-task-row="t4"]').boundingBox())!;
    await page.mouse.move(from.x + 60, from.y + 18);
    await page.mouse.down();
    await page.mouse.move(from.x + 60, from.y + 21);
    expect(await page.locator("[data-slot]").count()).toBe(0);
    await page.mouse.move(from.x + 60, from.y + 23);
    expect(await page.locator("[data-slot]").count()).toBe(1);
    await page.mouse.move(to.x + 60, to.y + 30, { steps: 8 });
    await page.mouse.up();
    expect((await order(page)).slice(0, 5)).toEqual(["t2", "t3", "t4", "t1", "t5"]);
    expect(await harness<number[]>(page, "log.writes")).toEqual([1]);
    await page.reload();
    await page.waitForSelector("[data-task-row]");
    expect((await order(page)).slice(0, 5)).toEqual(["t2", "t3", "t4", "t1", "t5"]);
    expect(errors).toEqual([]);
    await context.close();
  });

  it("scrolls the list while the pointer rests near its bottom edge", async () => {
    const { context, page } = await open();
    const box = (await page.locator("[data-scroll]").boundingBox())!;
    const from = (await page.locator('[data-task-row="t2"]').boundingBox())!;
    await page.mouse.move(from.x + 60, from.y + 18);
    await page.mouse.down();
    await page.mouse.move(from.x + 60, box.y + box.height - 6, { steps: 6 });
    await expect.poll(() => page.locator("[data-scroll]").evaluate((el) => el.scrollTop)).toBeGreaterThan(200);
    await page.mouse.up();
    const drops = await harness<[string, string, number][]>(page, "log.drops");
    expect(drops).toHaveLength(1);
    expect(drops[0]![2]).toBeGreaterThan(12);
    expect((await order(page)).indexOf("t2")).toBe(drops[0]![2]);
    await context.close();
  });

  async function touch(cdp: CDPSession, type: "touchStart" | "touchMove" | "touchEnd", x: number, y: number) {
    await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  }

  it("drags by finger after a long press, without scrolling the list, and releases the lock", async () => {
    const { context, page, errors } = await open(true);
    const cdp = await context.newCDPSession(page);
    const from = (await page.locator('[data-task-row="t1"]').boundingBox())!;
    const x = from.x + 80;
    const y = from.y + 18;
    await touch(cdp, "touchStart", x, y);
    // The press is held until the drag starts.
    await expect.poll(() => harness<number>(page, "runningTouchDrags()")).toBe(1);
    // The pressed row has left the page for the placeholder; the drag goes on.
    expect(await page.locator('[data-task-row="t1"]').count()).toBe(0);
    for (let i = 1; i <= 6; i++) await touch(cdp, "touchMove", x, y + i * 20);
    expect(await page.locator("[data-scroll]").evaluate((el) => el.scrollTop)).toBe(0);
    await touch(cdp, "touchEnd", x, y + 120);
    expect(await harness<number>(page, "runningTouchDrags()")).toBe(0);
    expect(await harness<[string, string, number][]>(page, "log.drops")).toEqual([["t1", "inbox", 3]]);
    expect((await order(page)).slice(0, 4)).toEqual(["t2", "t3", "t4", "t1"]);
    expect(errors).toEqual([]);
    await context.close();
  });

  it("scrolls instead of dragging when the finger moves at once", async () => {
    const { context, page } = await open(true);
    const cdp = await context.newCDPSession(page);
    const from = (await page.locator('[data-task-row="t8"]').boundingBox())!;
    const x = from.x + 80;
    const y = from.y + 18;
    // Sent at once, in order: a busy test process must not hold the finger
    // still for the long press's time between the touch and its first move.
    await Promise.all([touch(cdp, "touchStart", x, y), ...Array.from({ length: 8 }, (_, i) => touch(cdp, "touchMove", x, y - (i + 1) * 15))]);
    // Past the long press's time: it must not start a drag now either.
    await page.waitForTimeout(400);
    await touch(cdp, "touchEnd", x, y - 120);
    expect(await harness<number>(page, "runningTouchDrags()")).toBe(0);
    expect(await harness<unknown[]>(page, "log.drops")).toEqual([]);
    expect(await page.locator("[data-scroll]").evaluate((el) => el.scrollTop)).toBeGreaterThan(0);
    await context.close();
  });
});
