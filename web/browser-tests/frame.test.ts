// The application frame in real Chromium: every route inside the frame,
// redirects, keyboard-only navigation, the phone layout at 375 px, reordering
// projects by drag and by keys (kept after a reload), a page whose code fails
// to load while offline, the sync status and banners, and screenshots of the
// frame in light and dark at desktop and phone widths.
import { beforeAll, describe, expect, it } from "vitest";
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { BrowserContext, Locator, Page } from "playwright-core";
import { serveTestPage, useBrowserWith } from "./fixture";
import { animationsDone } from "./waits";

const WEB = resolve(import.meta.dirname, "..");
const SHOTS = resolve(WEB, "test-results/frame-shots");

const fixture = useBrowserWith(() => serveTestPage(resolve(WEB, "src/app/frame/harness"), "frame"));

beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

interface Opened {
  context: BrowserContext;
  page: Page;
  errors: string[];
}

async function open(path: string, options: { width?: number; height?: number; touch?: boolean; query?: string } = {}): Promise<Opened> {
  const context = await fixture.browser.newContext({
    viewport: { width: options.width ?? 1280, height: options.height ?? 800 },
    hasTouch: options.touch ?? false,
    isMobile: options.touch ?? false,
  });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
  });
  await page.goto(`${fixture.server.origin}${path}${options.query ? `?${options.query}` : ""}`);
  await page.waitForSelector("main h1");
  return { context, page, errors };
}

const pathOf = (page: Page) => new URL(page.url()).pathname;
const h1 = (page: Page) => page.locator("main h1").first().innerText();
const call = <T>(page: Page, body: string) =>
  page.evaluate((b) => new Function("h", `return (async () => { ${b} })()`)((window as never as { frameHarness: unknown }).frameHarness) as Promise<T>, body);
const projectOrder = (page: Page) => page.$$eval("aside [data-project]", (rows) => rows.map((r) => r.querySelector(".nav-link__label")?.textContent ?? ""));

async function seed(page: Page, phone = false): Promise<void> {
  await call(page, `
    if (h.engine.all("project").length > 0) return;
    const a = await h.createProject("Garden");
    const b = await h.createProject("Book club");
    await h.createProject("Taxes");
    await h.createTask("Buy seeds", { projectId: a });
    await h.createTask("Read chapter 4", { projectId: b });
    await h.createTask("Call the plumber");
    const d = new Date();
    const today = d.getFullYear() + "-" + String(d.getMonth() + 1).padStart(2, "0") + "-" + String(d.getDate()).padStart(2, "0");
    await h.createTask("Water the plants", { due: today });
  `);
  if (!phone) await page.waitForSelector("aside [data-project]");
}

describe("routes", () => {
  it("reaches every page from the navigation, with its title in the page and the document", async () => {
    const { context, page, errors } = await open("/today", { query: "owner=1" });
    const stops: [link: string, path: string, title: string][] = [
      ["Home", "/home", "Home"],
      ["Inbox", "/inbox", "Inbox"],
      ["Today", "/today", "Today"],
      ["Upcoming", "/upcoming", "Upcoming"],
      ["Routines", "/recurring", "Routines"],
      ["Calendar", "/calendar", "Calendar"],
      ["Notes", "/notes", "Notes"],
      ["Graph", "/graph", "Graph"],
      ["Boards", "/board/all", "All boards"],
      ["Metrics", "/metrics", "Metrics"],
      ["Trash", "/trash", "Trash"],
      ["Admin", "/admin", "Admin"],
      ["Settings", "/settings", "Settings"],
    ];
    for (const [link, path, title] of stops) {
      await page.locator("aside").getByRole("link", { name: link, exact: true }).click();
      await page.waitForFunction((t) => document.querySelector("main h1")?.textContent === t, title);
      expect(pathOf(page)).toBe(path);
      expect(await page.title()).toBe(`${title} · Hollyvane`);
      expect(await page.locator("aside a.active").first().innerText()).toContain(link);
    }
    // Pages reached by address only.
    for (const [path, title, doc] of [
      ["/capture", "Capture", "Capture · Hollyvane"],
      ["/progress", "Progress", "Progress · Hollyvane"],
      ["/focus", "Focus", "Focus · Hollyvane"],
      ["/notes/n1", "Notes", "Notes · Hollyvane"],
      ["/task/unknown", "Task", "Task · Hollyvane"],
      ["/board/inbox", "Inbox", "Inbox board · Hollyvane"],
    ] as const) {
      await page.goto(`${fixture.server.origin}${path}`);
      await page.waitForSelector("main h1, main .ui-empty__title");
      if (path !== "/task/unknown") expect(await h1(page)).toBe(title);
      expect(await page.title()).toBe(doc);
    }
    expect(errors).toEqual([]);
    await context.close();
  });

  it("announces each new page to screen readers, not the first", async () => {
    const { context, page } = await open("/today");
    const announcer = page.locator("[data-route-announcer]");
    expect(await announcer.innerText()).toBe("");
    await page.locator("aside").getByRole("link", { name: "Inbox", exact: true }).click();
    await expect.poll(() => announcer.innerText()).toBe("Inbox");
    await context.close();
  });

  it("opens / on the start page without keeping / in the history, and sends unknown paths to Today", async () => {
    const { context, page } = await open("/inbox");
    await call(page, `await h.set("setting", "general", { start_page: "board:all" });`);
    await page.goto(`${fixture.server.origin}/`);
    await page.waitForFunction(() => location.pathname === "/board/all");
    await page.goBack();
    await page.waitForFunction(() => location.pathname === "/inbox");
    await page.goto(`${fixture.server.origin}/no/such/page`);
    await page.waitForFunction(() => location.pathname === "/today");
    expect(await h1(page)).toBe("Today");
    await page.goBack();
    await page.waitForFunction(() => location.pathname === "/inbox");
    await context.close();
  });

  it("shows a page whose code could not load while offline, reports nothing, and recovers on the next route", async () => {
    const { context, page, errors } = await open("/today");
    await context.setOffline(true);
    await page.locator("aside").getByRole("link", { name: "Graph", exact: true }).click();
    await page.getByText("This page didn’t load").waitFor();
    expect(await page.getByText("Probably a hiccup in the connection. Your data is safe on this device.").isVisible()).toBe(true);
    expect(await call<string[]>(page, "return h.crashes;")).toEqual([]);
    await page.locator("aside").getByRole("link", { name: "Inbox", exact: true }).click();
    await page.waitForFunction(() => document.querySelector("main h1")?.textContent === "Inbox");
    expect(await page.getByText("This page didn’t load").count()).toBe(0);
    await context.setOffline(false);
    await page.locator("aside").getByRole("link", { name: "Graph", exact: true }).click();
    await page.waitForFunction(() => document.querySelector("main h1")?.textContent === "Graph");
    expect(errors.filter((e) => !/dynamically imported module|Unable to preload CSS|ERR_INTERNET_DISCONNECTED|page failed/.test(e))).toEqual([]);
    await context.close();
  });
});

describe("links on the desktop", () => {
  const addLinks = (page: Page) =>
    page.evaluate(() => {
      const main = document.querySelector("main")!;
      for (const href of ["/notes/n1", "/settings?section=general#settings-theme"]) {
        const a = document.createElement("a");
        a.href = href;
        a.textContent = href;
        main.prepend(a);
      }
    });

  it("opens a note in a new pane on Shift-click (below) and middle click (right); other pages open in place", async () => {
    const { context, page } = await open("/today", { query: "desktop=1&panes=1" });
    await addLinks(page);
    await page.getByRole("link", { name: "/notes/n1" }).click({ modifiers: ["Shift"] });
    await page.getByRole("link", { name: "/notes/n1" }).click({ button: "middle" });
    expect(await call(page, "return h.panes;")).toEqual([
      ["n1", "below"],
      ["n1", "right"],
    ]);
    expect(pathOf(page)).toBe("/today");
    await page.getByRole("link", { name: /^\/settings/ }).click({ button: "middle" });
    await page.waitForFunction(() => location.pathname === "/settings" && location.search === "?section=general");
    expect(new URL(page.url()).hash).toBe("#settings-theme");
    expect(context.pages()).toHaveLength(1);
    await context.close();
  });

  it("leaves Shift-clicks to the browser on the web", async () => {
    const { context, page } = await open("/today");
    await addLinks(page);
    const popup = context.waitForEvent("page");
    await page.getByRole("link", { name: "/notes/n1" }).click({ modifiers: ["Shift"] });
    await popup;
    expect(pathOf(page)).toBe("/today");
    await context.close();
  });
});

describe("keyboard", () => {
  it("goes places by sequences, opens the palette's place, the new-task place and the shortcut sheet", async () => {
    const { context, page, errors } = await open("/today");
    for (const [keys, path] of [
      ["g i", "/inbox"],
      ["g h", "/home"],
      ["g u", "/upcoming"],
      ["g r", "/recurring"],
      ["g c", "/calendar"],
      ["g n", "/notes"],
      ["g g", "/graph"],
      ["g b", "/board/all"],
      ["g s", "/settings"],
      ["g m", "/metrics"],
      ["g p", "/progress"],
      ["g t", "/today"],
    ] as const) {
      for (const key of keys.split(" ")) await page.keyboard.press(key);
      await page.waitForFunction((p) => location.pathname === p, path);
    }
    // Focus goes only where ADHD mode allows.
    await page.keyboard.press("g");
    await page.keyboard.press("f");
    await page.waitForTimeout(100);
    expect(pathOf(page)).toBe("/today");

    await page.keyboard.press("Control+k");
    const palette = page.getByRole("dialog", { name: "Command palette" });
    await palette.waitFor();
    await page.keyboard.press("Control+k");
    await palette.waitFor({ state: "detached" });
    await page.locator("aside").getByRole("button", { name: /Search or jump/ }).click();
    await palette.waitFor();
    await page.keyboard.press("Escape");
    await palette.waitFor({ state: "detached" });

    await page.keyboard.press("c");
    const newTask = page.getByRole("dialog", { name: "New task" });
    await newTask.waitFor();
    await page.keyboard.press("Escape");
    await newTask.waitFor({ state: "detached" });

    await page.keyboard.press("Shift+?");
    const sheet = page.getByRole("dialog", { name: "Keyboard shortcuts" });
    await sheet.waitFor();
    await page.keyboard.type("boards");
    expect(await sheet.getByText("Go to Boards").isVisible()).toBe(true);
    await page.keyboard.press("Escape");
    await sheet.waitFor({ state: "detached" });
    expect(errors).toEqual([]);
    await context.close();
  });

  it("skips to the content, and moves focus out of the navigation when it opens a page", async () => {
    const { context, page } = await open("/today");
    await page.keyboard.press("Tab");
    const skip = page.getByRole("link", { name: "Skip to content" });
    expect(await skip.evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.press("Enter");
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("main");
    await page.locator("aside").getByRole("link", { name: "Inbox", exact: true }).focus();
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => location.pathname === "/inbox" && document.activeElement?.id === "main");
    await context.close();
  });
});

describe("projects in the navigation", () => {
  it("reorders by drag, keeps the order after a reload, and swallows the click that ends the drag", async () => {
    const { context, page, errors } = await open("/today");
    await seed(page);
    expect(await projectOrder(page)).toEqual(["Garden", "Book club", "Taxes"]);
    const rows = page.locator("aside [data-project]");
    const from = (await rows.nth(2).boundingBox())!;
    const to = (await rows.nth(0).boundingBox())!;
    await page.mouse.move(from.x + 40, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(from.x + 40, from.y + from.height / 2 - 6, { steps: 2 });
    await page.mouse.move(to.x + 40, to.y + 4, { steps: 8 });
    expect(await page.locator(".nav-drop").count()).toBe(1);
    await page.mouse.up();
    expect(await projectOrder(page)).toEqual(["Taxes", "Garden", "Book club"]);
    expect(pathOf(page)).toBe("/today");
    await page.getByText("Project moved to 1st place").waitFor();
    // The move reached IndexedDB before the reload.
    await expect.poll(() => call(page, `return h.stored("project");`)).toBe(true);
    await page.reload();
    await page.waitForSelector("aside [data-project]");
    expect(await projectOrder(page)).toEqual(["Taxes", "Garden", "Book club"]);
    expect(errors).toEqual([]);
    await context.close();
  });

  it("moves the focused project with Alt+arrows, the focus staying on it, and from its menu", async () => {
    const { context, page } = await open("/today");
    await seed(page);
    const before = await projectOrder(page);
    const first = before[0]!;
    await page.locator("aside [data-project]").first().locator("a").first().focus();
    await page.keyboard.press("Alt+ArrowDown");
    await expect.poll(() => projectOrder(page)).toEqual([before[1], first, before[2]]);
    expect(await page.evaluate(() => document.activeElement?.closest("[data-project]")?.textContent)).toContain(first);
    await page.keyboard.press("Alt+ArrowDown");
    await expect.poll(() => projectOrder(page)).toEqual([before[1], before[2], first]);
    await page.keyboard.press("Alt+ArrowDown");
    await page.waitForTimeout(100);
    expect(await projectOrder(page)).toEqual([before[1], before[2], first]);
    // Both moves were of one project: one toast names its place.
    await page.getByText("Project moved to 3rd place").waitFor();

    const last = page.locator("aside [data-project]").last();
    await last.hover();
    await last.getByRole("button", { name: `${first} options` }).click();
    const menu = page.getByRole("menu");
    expect(await menu.getByRole("menuitem", { name: /Move down/ }).getAttribute("aria-disabled")).toBe("true");
    await menu.getByRole("menuitem", { name: /Move up/ }).click();
    await expect.poll(() => projectOrder(page)).toEqual([before[1], first, before[2]]);
    await context.close();
  });

  it("adds a project from the heading, archives it, and deletes the one on screen", async () => {
    const { context, page } = await open("/today");
    await page.getByText("No projects yet").waitFor();
    await page.locator("aside").getByRole("button", { name: "add one" }).click();
    await page.getByRole("textbox", { name: "New project name" }).fill("Moving house");
    await page.keyboard.press("Enter");
    await page.locator("aside [data-project]").waitFor();
    await page.locator("aside").getByRole("link", { name: "Moving house", exact: true }).click();
    await page.waitForFunction(() => document.querySelector("main h1")?.textContent === "Moving house");
    expect(await page.title()).toBe("Moving house · Hollyvane");

    const row = page.locator("aside [data-project]").first();
    await row.hover();
    await row.getByRole("button", { name: "Moving house options" }).click();
    await page.getByRole("menuitem", { name: "Archive project" }).click();
    await page.getByRole("button", { name: "Archived · 1" }).click();
    await page.getByRole("button", { name: "Unarchive Moving house" }).click();
    await page.locator("aside [data-project]").waitFor();

    await row.hover();
    await row.getByRole("button", { name: "Moving house options" }).click();
    await page.getByRole("menuitem", { name: "Delete project" }).click();
    await page.waitForFunction(() => location.pathname === "/inbox");
    await page.locator(".ui-toast", { hasText: "Project deleted" }).getByRole("button", { name: "Undo" }).click();
    await page.waitForFunction(() => location.pathname.startsWith("/project/"));
    await context.close();
  });
});

describe("phone layout at 375 px", () => {
  it("has a tab bar with the Today count, a drawer behind More, and menu and back buttons on detail pages", async () => {
    const { context, page, errors } = await open("/today", { width: 375, height: 760, touch: true });
    await seed(page, true);
    expect(await page.locator("aside.frame__sidebar").count()).toBe(0);
    const tabs = page.getByRole("navigation", { name: "Tabs" });
    await tabs.waitFor();
    expect(await page.evaluate(() => document.documentElement.hasAttribute("data-tabbar"))).toBe(true);
    // The tab marks itself a moment after the address changes: wait for it.
    const current = (tab: Locator) => expect.poll(() => tab.getAttribute("aria-current")).toBe("page");
    await current(tabs.getByRole("link", { name: /Today/ }));
    await expect.poll(() => tabs.locator(".tabbar__badge").innerText()).toBe("1");

    await tabs.getByRole("link", { name: "Capture" }).click();
    await page.waitForFunction(() => location.pathname === "/capture");
    await current(tabs.getByRole("link", { name: "Capture" }));

    await tabs.getByRole("button", { name: "More: notes, boards, projects, settings" }).click();
    const drawer = page.getByRole("complementary", { name: "Menu" });
    await drawer.waitFor();
    expect(await page.evaluate(() => [document.activeElement?.closest("aside")?.getAttribute("aria-label"), document.activeElement?.textContent])).toEqual([
      "Menu",
      "Home",
    ]);
    const settled = (edge: "left" | "right") =>
      drawer.evaluate(async (el, side) => {
        await Promise.all(el.getAnimations().map((a) => a.finished));
        return Math.round(el.getBoundingClientRect()[side]);
      }, edge);
    expect(await settled("right")).toBe(375);
    await drawer.getByRole("link", { name: "Notes", exact: true }).click();
    await drawer.waitFor({ state: "detached" });
    await page.waitForFunction(() => location.pathname === "/notes" && document.activeElement?.id === "main");
    await current(tabs.getByRole("button", { name: /More/ }));

    await tabs.getByRole("button", { name: /More/ }).click();
    await drawer.waitFor();
    await page.keyboard.press("Escape");
    await drawer.waitFor({ state: "detached" });
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("More: notes, boards, projects, settings");

    // A note is a detail page: no tab bar, a way back to Notes.
    await page.goto(`${fixture.server.origin}/notes/n1`);
    await page.waitForSelector("main h1");
    expect(await tabs.count()).toBe(0);
    expect(await page.evaluate(() => document.documentElement.hasAttribute("data-tabbar"))).toBe(false);
    await page.getByRole("button", { name: "Back to Notes" }).click();
    await page.waitForFunction(() => location.pathname === "/notes");

    // A task is a detail page without a back target: its menu opens the drawer from the left.
    const taskId = await call<string>(page, `return h.engine.all("task")[0].id;`);
    await page.goto(`${fixture.server.origin}/task/${encodeURIComponent(taskId)}`);
    await page.getByRole("button", { name: "Open menu" }).click();
    await drawer.waitFor();
    expect(await settled("left")).toBe(0);
    await page.mouse.click(360, 400);
    await drawer.waitFor({ state: "detached" });
    expect(errors).toEqual([]);
    await context.close();
  });

  it("hides the tab bar while the on-screen keyboard is open", async () => {
    const { context, page } = await open("/today", { width: 375, height: 760, touch: true });
    const tabs = page.getByRole("navigation", { name: "Tabs" });
    await tabs.waitFor();
    await page.evaluate(() => {
      const field = document.createElement("input");
      field.setAttribute("aria-label", "Scratch");
      document.querySelector("main")!.append(field);
      field.focus();
    });
    // The keyboard takes the lower part of the window.
    await page.setViewportSize({ width: 375, height: 420 });
    await tabs.waitFor({ state: "detached" });
    await page.evaluate(() => (document.activeElement as HTMLElement).blur());
    await page.setViewportSize({ width: 375, height: 760 });
    await tabs.waitFor();
    await context.close();
  });

  it("shows the page title in the top bar once the page's own title scrolls away", async () => {
    const { context, page } = await open("/today", { width: 375, height: 500, touch: true });
    const title = page.locator(".topbar__title");
    expect(await title.innerText()).toBe("");
    await page.evaluate(() => {
      const filler = document.createElement("div");
      filler.style.height = "2000px";
      document.querySelector("main")!.append(filler);
    });
    await page.evaluate(() => document.querySelector("main")!.scrollTo(0, 400));
    await expect.poll(() => title.innerText()).toBe("Today");
    await context.close();
  });
});

describe("sync status and banners", () => {
  it("shows a long status whole, wrapped within the sidebar", async () => {
    const { context, page, errors } = await open("/today");
    await seed(page);
    await call(page, `h.setSync({ status: "offline" });`);
    const status = page.locator("[data-sync-status]");
    await expect.poll(() => status.innerText()).toMatch(/^Reconnecting… · \d+ changes waiting$/);
    const fit = await status.evaluate((button) => {
      const text = button.querySelector(".sync-status__text")!;
      const sidebar = button.closest("aside")!.getBoundingClientRect();
      const box = button.getBoundingClientRect();
      return { clipped: text.scrollWidth > text.clientWidth, inside: box.right <= sidebar.right };
    });
    expect(fit).toEqual({ clipped: false, inside: true });
    await page.screenshot({ path: resolve(SHOTS, "sync-status-long.png"), clip: { x: 0, y: 560, width: 260, height: 240 } });
    expect(errors).toEqual([]);
    await context.close();
  });

  it("puts the level badge beside the sync status, and on phones in the top bar beside search", async () => {
    const { context, page, errors } = await open("/today");
    await seed(page);
    await call(page, `await h.engine.set("setting", "adhd", { enabled: true, epoch: Date.now() });`);
    const badge = page.locator("aside .level-badge");
    await badge.waitFor();
    expect(await badge.evaluate((el) => el.parentElement?.querySelector("[data-sync-status]") !== null)).toBe(true);
    expect(await page.locator(".nav__brand .level-badge").count()).toBe(0);
    await page.setViewportSize({ width: 375, height: 760 });
    const bar = page.locator(".topbar__side--end");
    await bar.locator(".level-badge").waitFor();
    expect(await bar.evaluate((side) => [...side.children].map((c) => c.getAttribute("aria-label")?.split(":")[0]))).toEqual(["Progress", "Search or jump"]);
    await call(page, `await h.engine.set("setting", "adhd", { enabled: false });`);
    await bar.locator(".level-badge").waitFor({ state: "detached" });
    expect(errors).toEqual([]);
    await context.close();
  });

  it("follows the engine: an error shows the sync error banner, Try again asks for a sync", async () => {
    const { context, page } = await open("/today");
    const status = page.locator("[data-sync-status]");
    await call(page, `h.setSync({ status: "error", lastError: "bad request" });`);
    await expect.poll(() => status.innerText()).toBe("Sync error");
    await page.getByText("Some changes couldn’t sync. They’re kept on this device.").waitFor();
    await page.locator("[data-banner='sync-error']").getByRole("button", { name: "Try again" }).click();
    await status.click();
    expect(await call<number>(page, "return h.syncRequests();")).toBe(2);
    await call(page, `h.setSync({ status: "quarantined", quarantine: true });`);
    await page.getByText("Signed in as another account.").waitFor();
    expect(await page.getByText("Some changes couldn’t sync.").count()).toBe(0);
    expect(await status.innerText()).toBe("Not syncing: another account");
    await context.close();
  });
});

describe("screenshots", () => {
  it("shows the frame in light and dark, at 1280 and 375 px", async () => {
    for (const theme of ["light", "dark"] as const) {
      for (const [width, height] of [
        [1280, 800],
        [375, 760],
      ] as const) {
        const phone = width < 768;
        const { context, page, errors } = await open("/today", { width, height, touch: phone, query: `theme=${theme}&owner=1` });
        await seed(page, phone);
        await animationsDone(page);
        await page.screenshot({ path: resolve(SHOTS, `today-${theme}-${width}.png`) });
        if (phone) {
          await page.getByRole("button", { name: /More/ }).click();
          await page.getByRole("complementary", { name: "Menu" }).waitFor();
          await animationsDone(page);
          await page.screenshot({ path: resolve(SHOTS, `drawer-${theme}-${width}.png`) });
        } else {
          const row = page.locator("aside [data-project]").first();
          await row.hover();
          await row.getByRole("button", { name: /options/ }).click();
          await page.getByRole("menu").waitFor();
          await page.screenshot({ path: resolve(SHOTS, `menu-${theme}-${width}.png`) });
          await page.keyboard.press("Escape");
          await call(page, `h.setSync({ status: "error" });`);
          await page.getByText("Some changes couldn’t sync.").waitFor();
          await page.screenshot({ path: resolve(SHOTS, `banner-${theme}-${width}.png`) });
        }
        expect(errors).toEqual([]);
        await context.close();
      }
    }
  });
});
